// Arbitrary bytes as the host's preferences file, read by an open manager. Each input is written
// to the file that the host reads at its start; the manager then loads its preferences from it,
// saves them in full and, after a restart of the host with the same file, loads them again. The
// manager must hold exactly the collections it counts, a current collection within them, a
// preview size the drop-down offers, and after the restart the same collections as before.
// Nothing is lost on the way: a file the host cannot read at all (one larger or nested deeper
// than it reads among them) is moved aside as it was, and everything of a file it can read that is
// not the module's own container (other plug-ins' items, entries and items it cannot read, other
// members) is the same after the save and the restart.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "input_file.h"
#include "sibl.h"

namespace
{
namespace fs = std::filesystem;

// The most the host reads of the file here, in place of its 32 MiB: small seeds reach the limit
// (size_at_limit, size_past_limit), and the manager's save of a read file is held to it too.
constexpr std::size_t kReadLimit = 64 << 10;

// The manager, open on the layout of the source tree's res/ folder, with nothing stored yet (so
// that opening it loads no sets).
struct Workspace
{
	Workspace()
	{
		hosttest::SetReadLimit(kReadLimit);
		hosttest::SetConsoleEcho(false);
		hosttest::SetGuiEcho(false);
		hosttest::SetPluginFolder(fs::path(__FILE__).parent_path().parent_path().string());
		if (!manager.Open(DLG_TYPE::ASYNC, VELKIN_COMMAND_ID))
			std::abort();
	}
	~Workspace()
	{
		hosttest::CloseDialog(&manager);
		hosttest::ResetHost();
	}

	fuzzing::InputFile file{"velkin_prefs_fuzz_", "preferences.json"};
	SIBLDialog manager;
};

using CollectionTexts = std::vector<std::pair<std::string, std::string>>;

// The stored preferences but the module's own container (the readable plug-in items come first;
// an item under the module's id that the host could not read is kept as the others are).
nlohmann::json OthersThanTheModule()
{
	nlohmann::json stored = nlohmann::json::parse(hosttest::PreferencesJson());
	nlohmann::json& plugins = stored["plugins"];
	if (GetWorldPluginData(VELKIN_COMMAND_ID) == nullptr)
		return stored;
	for (auto item = plugins.begin(); item != plugins.end(); ++item)
	{
		if (item->is_object() && item->contains("plugin") && (*item)["plugin"] == VELKIN_COMMAND_ID)
		{
			plugins.erase(item);
			break;
		}
	}
	return stored;
}

// Loads the preferences from the file as the host reads it at a start; aborts when the manager's
// state contradicts itself.
CollectionTexts LoadFromFile(Workspace& workspace)
{
	hosttest::SetPreferencesFile(workspace.file.Path());
	SIBLDialog& manager = workspace.manager;
	manager.LoadPreferences();

	const Int32 count = manager.collectionCount;
	const bool consistent = count == manager.collections.GetCount() && manager.currentCollection < count &&
		(manager.currentCollection >= 0) == (count > 0) && manager.settings.backgroundPreviewSize >= 7000;
	if (!consistent)
		std::abort();

	CollectionTexts texts;
	for (const Collection& collection : manager.collections)
		texts.emplace_back(collection.name.GetUtf8(), collection.folder.GetSystemPath());
	return texts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static Workspace workspace;
	if (!workspace.file.Write(data, size))
		return 0;
	const CollectionTexts loaded = LoadFromFile(workspace);
	const std::string& path = workspace.file.Path();
	if (!fs::exists(path))
	{
		// Moved aside, byte for byte.
		const std::string aside = path + ".bad-1";
		std::ifstream in(aside, std::ios::binary);
		const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (kept != std::string(reinterpret_cast<const char*>(data), size))
			std::abort();
		std::error_code ec;
		fs::remove(aside, ec);
	}
	const nlohmann::json others = OthersThanTheModule();
	if (!workspace.manager.SavePreferences())
		return 0;
	hosttest::ClearPreferences();
	if (LoadFromFile(workspace) != loaded || OthersThanTheModule() != others)
		std::abort();
	return 0;
}
