// The stand-in's rules for paths, at the calls that hand a path to the system. A path with a NUL
// in it, given to every such call of the stand-in and of its harness: each refuses the path with
// its own form of refusal, and nothing is read, made or changed (the system would take such a path
// only up to the NUL: "DIR/a\0.bak" would be "DIR/a"); so is a path of PATH_MAX bytes or more. A
// path's bytes that are not UTF-8 name exactly their own file, and show as their characters.
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "c4d.h"
#include "c4d_pmain.h"
#include "hosttest/gui.h"
#include "hosttest/plugin.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
using testutil::TempDir;

constexpr Int32 kFileGadget = 1000;

// What "a" is in the test's folder: the thing the path would reach if it were cut at its NUL.
enum class Target
{
	File,
	Folder,         // with one file in it
	Picture,        // a JPEG
	Scene,          // a scene file
	Preferences,    // a preferences file with one plug-in's container
	PluginFolder    // a plug-in folder whose resource reads
};

void MakeTarget(const TempDir& dir, Target target)
{
	switch (target)
	{
		case Target::File:
			dir.Write("a", "keep\n");
			break;
		case Target::Folder:
			dir.Write("a/inside", "keep\n");
			break;
		case Target::Picture:
			dir.Write("a", testutil::ReadFile(testutil::FixtureDir() + "/images/red_4x3.jpg"));
			break;
		case Target::Scene:
			dir.Write("a", testutil::ReadFile(testutil::FixtureDir() + "/scenes/lights_in_groups.c4d"));
			break;
		case Target::Preferences:
			dir.Write("a", R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":7,"container":)"
			               R"({"id":0,"entries":[{"id":1,"type":"Int32","value":5}]}}]})");
			break;
		case Target::PluginFolder:
			dir.Write("a/res/c4d_symbols.h", "enum\n{\n\tIDS_KEEP = 1000,\n\t_DUMMY_ELEMENT_\n};\n");
			break;
	}
}

// Every file and folder under the test's folder with its bytes: what a refusal must leave as it was.
std::map<std::string, std::string> Snapshot(const TempDir& dir)
{
	std::map<std::string, std::string> entries;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
		entries[entry.path().string()] = entry.is_directory() ? "(folder)" : testutil::ReadFile(entry.path().string());
	return entries;
}

std::string Yes(bool value) { return value ? "true" : "false"; }

std::string Opened(const Filename& name, FILEOPEN mode)
{
	AutoAlloc<BaseFile> file;
	const bool opened = file->Open(name, mode);
	const bool openError = file->GetError() == FILEERROR::OPEN;
	char byte = 0;
	const Int read = file->ReadBytes(&byte, 1, true);
	return std::string(opened ? "opened" : "refused") + (openError ? " with OPEN" : "") + ", " + std::to_string(read) +
		" bytes read";
}

std::string Started(bool result)
{
	const std::vector<hosttest::StartRequest> requests = hosttest::StartRequests();
	if (requests.size() != 1)
		return std::to_string(requests.size()) + " requests";
	return Yes(result) + ", " + requests[0].failure + (requests[0].started ? ", started" : "");
}

std::string LastResourceError()
{
	const std::vector<std::string>& errors = hosttest::ResourceErrors();
	return errors.empty() ? "no resource error" : errors.back();
}

class FileDialog : public GeDialog
{
public:
	Bool CreateLayout() override { return AddCustomGui(kFileGadget, CUSTOMGUI_FILENAME, ""_s, 0, 0, 0, BaseContainer()) != nullptr; }
	Bool Command(Int32 /*id*/, const BaseContainer& /*msg*/) override
	{
		++commands;
		return true;
	}
	int commands = 0;
};

// The user sets the dialog's file-name field; the answer, the field's value and the Commands.
std::string Chosen(const std::function<std::string(GeDialog*)>& set)
{
	FileDialog dlg;
	if (!dlg.Open(DLG_TYPE::ASYNC, 1))
		return "the dialog did not open";
	const std::string answer = set(&dlg);
	return answer + ", value \"" + hosttest::Gadget(&dlg, kFileGadget).filename + "\", " + std::to_string(dlg.commands) +
		" commands";
}

NodeData* NoShader() { return nullptr; }

struct Row
{
	const char* call;
	Target target;
	// The call given the path DIR/a<NUL>.bak, as a Filename and as bytes; what came of it.
	std::function<std::string(const TempDir& dir, const Filename& name, const std::string& bytes)> run;
	// "@a@" stands for DIR/a.
	std::string expected;
};

const Row kRows[] = {
	{"GeFExist", Target::File, [](auto&, auto& name, auto&) { return Yes(GeFExist(name)); }, "false"},
	{"GeFExist of a folder", Target::Folder, [](auto&, auto& name, auto&) { return Yes(GeFExist(name, true)); }, "false"},
	{"BaseFile::Open READ", Target::File, [](auto&, auto& name, auto&) { return Opened(name, FILEOPEN::READ); },
		"refused with OPEN, 0 bytes read"},
	{"BaseFile::Open WRITE", Target::File, [](auto&, auto& name, auto&) { return Opened(name, FILEOPEN::WRITE); },
		"refused with OPEN, 0 bytes read"},
	{"BaseFile::Open APPEND", Target::File, [](auto&, auto& name, auto&) { return Opened(name, FILEOPEN::APPEND); },
		"refused with OPEN, 0 bytes read"},
	{"BaseFile::Open READWRITE", Target::File, [](auto&, auto& name, auto&) { return Opened(name, FILEOPEN::READWRITE); },
		"refused with OPEN, 0 bytes read"},
	{"BrowseFiles", Target::Folder,
		[](auto&, auto& name, auto&) {
			AutoAlloc<BrowseFiles> browser;
			browser->Init(name, 0);
			int entries = 0;
			while (browser->GetNext())
				++entries;
			return std::to_string(entries) + " entries";
		},
		"0 entries"},
	{"BaseBitmap::Init", Target::Picture,
		[](auto&, auto& name, auto&) {
			AutoAlloc<BaseBitmap> bmp;
			const IMAGERESULT result = bmp->Init(name);
			return std::string(result == IMAGERESULT::FILEERROR ? "FILEERROR" : "another result") + ", " +
				std::to_string(bmp->GetBw()) + " pixels wide";
		},
		"FILEERROR, 0 pixels wide"},
	{"LoadDocument", Target::Scene,
		[](auto&, auto& name, auto&) {
			maxon::String reason;
			BaseDocument* doc = LoadDocument(name, SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr, &reason);
			const bool loaded = doc != nullptr;
			KillDocument(doc);
			return (loaded ? "loaded: " : "no document: ") + reason.GetUtf8();
		},
		"no document: a file name with a NUL in it"},
	{"GeResource::Init", Target::PluginFolder,
		[](auto&, auto& name, auto&) {
			GeResource resource;
			const bool initialised = resource.Init(name);
			return Yes(initialised) + ", " + LastResourceError();
		},
		"false, resource: @a@\\u0000.bak: a file name with a NUL in it"},
	{"GeExecuteFile", Target::File, [](auto&, auto& name, auto&) { return Started(GeExecuteFile(name)); },
		"false, a file name with a NUL in it"},
	{"GeExecuteProgram, the program", Target::File,
		[](auto& dir, auto& name, auto&) { return Started(GeExecuteProgram(name, dir.Name("a"))); },
		"false, a file name with a NUL in it"},
	{"GeExecuteProgram, the file", Target::File,
		[](auto& dir, auto& name, auto&) { return Started(GeExecuteProgram(dir.Name("a"), name)); },
		"false, a file name with a NUL in it"},
	{"the file-name field, typed", Target::File,
		[](auto&, auto&, auto& bytes) { return Chosen([&](GeDialog* dlg) { return hosttest::UserSet(dlg, kFileGadget, bytes); }); },
		"gadget 1000 (filename): a file name with a NUL in it, value \"\", 0 commands"},
	{"the file-name field, chosen", Target::File,
		[](auto&, auto& name, auto&) {
			return Chosen([&](GeDialog* dlg) { return hosttest::UserSetValue(dlg, kFileGadget, GeData(name)); });
		},
		"gadget 1000 (filename): a file name with a NUL in it, value \"\", 0 commands"},
	{"RegisterShaderPlugin, the description's name", Target::PluginFolder,
		[](auto& dir, auto&, auto&) {
			hosttest::SetPluginFolder(dir.Path("a"));
			maxon::String description("Xkeep");
			description += U'\0';
			const bool registered = RegisterShaderPlugin(1000001, "Surfaces/Keep"_s, 0, &NoShader, description, 0);
			return Yes(registered) + ", " + LastResourceError();
		},
		"false, @a@/res/description/Xkeep\\u0000.res: a file name with a NUL in it"},
	{"hosttest::SaveScene", Target::File,
		[](auto&, auto&, auto& bytes) {
			std::string error;
			const bool saved = hosttest::SaveScene(GetActiveDocument(), bytes, &error);
			return Yes(saved) + ", " + error;
		},
		"false, cannot write @a@\\u0000.bak: a file name with a NUL in it"},
	{"hosttest::LoadActiveScene", Target::Scene,
		[](auto&, auto&, auto& bytes) {
			BaseDocument* active = GetActiveDocument();
			std::string error;
			const bool loaded = hosttest::LoadActiveScene(bytes, &error);
			return Yes(loaded) + ", " + error + (GetActiveDocument() == active ? ", the active document stays" : "");
		},
		"false, a file name with a NUL in it, the active document stays"},
	{"hosttest::SetPreferencesFile", Target::Preferences,
		[](auto&, auto&, auto& bytes) {
			std::string error;
			const bool set = hosttest::SetPreferencesFile(bytes, &error);
			BaseContainer bc;
			bc.SetInt32(1, 6);
			const bool stored = SetWorldPluginData(7, bc, false) && GetWorldPluginData(7) != nullptr;
			const bool saved = hosttest::SavePreferences();
			return Yes(set) + ", " + error + (stored ? ", kept in memory" : "") + (saved ? ", nothing to save" : "");
		},
		"false, a file name with a NUL in it, kept in memory, nothing to save"},
	{"hosttest::SetPluginFolder", Target::PluginFolder,
		[](auto&, auto&, auto& bytes) {
			std::string error;
			const bool set = hosttest::SetPluginFolder(bytes, &error);
			return Yes(set) + ", " + error + ", the folder \"" + hosttest::PluginFolder() + "\"";
		},
		"false, a file name with a NUL in it, the folder \"\""},
	{"hosttest::Module::Open", Target::File,
		[](auto&, auto&, auto& bytes) {
			std::string error;
			const bool opened = hosttest::Module::Open(bytes, &error) != nullptr;
			return std::string(opened ? "a module" : "no module") + ", " + error;
		},
		"no module, a file name with a NUL in it"},
	{"hosttest::Module::Start", Target::PluginFolder,
		[](auto&, auto&, auto& bytes) {
			hosttest::Module module(&c4d_main);
			std::string failure;
			const bool started = module.Start(bytes, &failure);
			return Yes(started) + ", " + failure + ", the folder \"" + hosttest::PluginFolder() + "\"";
		},
		"false, a file name with a NUL in it, the folder \"\""},
	{"hosttest::Module::InitSys", Target::PluginFolder,
		[](auto&, auto&, auto& bytes) {
			hosttest::Module module(&c4d_main);
			const Int32 answer = module.InitSys(bytes);
			return "answered " + std::to_string(answer) + ", the folder \"" + hosttest::PluginFolder() + "\"";
		},
		"answered 0, the folder \"\""},
};

std::string Expanded(std::string text, const TempDir& dir)
{
	for (std::size_t at = text.find("@a@"); at != std::string::npos; at = text.find("@a@", at))
		text.replace(at, 3, dir.Path("a"));
	return text;
}
}  // namespace

TEST(HostPaths, APathWithANulIsRefusedAndNothingIsReadOrWritten)
{
	for (const Row& row : kRows)
	{
		SCOPED_TRACE(row.call);
		hosttest::HostGuard guard;
		TempDir dir;
		MakeTarget(dir, row.target);
		const std::map<std::string, std::string> before = Snapshot(dir);
		maxon::String name(dir.Path("a").c_str());
		name += U'\0';
		name += ".bak"_s;
		const std::string bytes = dir.Path("a") + std::string(1, '\0') + ".bak";
		EXPECT_EQ(row.run(dir, Filename(name), bytes), Expanded(row.expected, dir));
		EXPECT_EQ(Snapshot(dir), before) << "nothing is made and nothing changes";
	}
}

// The reason of a refusal shows the path readably: the NUL as the script would write it.
TEST(HostPaths, AMessageShowsTheNulAsAScriptWritesIt)
{
	EXPECT_EQ(hosttest::ShownPath(std::string("/x/a\0.bak", 9)), "/x/a\\u0000.bak");
	EXPECT_EQ(hosttest::ShownPath("/x/a.bak"), "/x/a.bak");
	std::string error;
	EXPECT_FALSE(hosttest::UsablePath(std::string("\0", 1), &error));
	EXPECT_EQ(error, "a file name with a NUL in it");
	EXPECT_TRUE(hosttest::UsablePath("/x/a.bak", &error));
}

// A path of PATH_MAX bytes or more names no file for any call: the system refuses it whole, and a
// call that reached it through its folder would write a file no load could open. The path here is
// DIR/././.../a.bak, exactly PATH_MAX bytes, whose folder is there and whose file is DIR/a.bak.
TEST(HostPaths, APathOfPathMaxBytesNamesNoFileForAnyCall)
{
	hosttest::HostGuard guard;
	TempDir dir;
	const std::string prefix = dir.Path("");
	std::string path = prefix;
	while (path.size() + std::string("a.bak").size() < PATH_MAX)
		path += path.size() + 2 + 5 <= PATH_MAX ? "./" : "/";
	path += "a.bak";
	ASSERT_EQ(path.size(), static_cast<std::size_t>(PATH_MAX));
	dir.Write("a.bak", testutil::ReadFile(testutil::FixtureDir() + "/scenes/lights_in_groups.c4d"));
	const std::map<std::string, std::string> before = Snapshot(dir);
	const Filename name = hosttest::PathFilename(path);
	const std::string shown = hosttest::ShownPath(path);

	std::string error;
	EXPECT_FALSE(hosttest::SaveScene(GetActiveDocument(), path, &error));
	EXPECT_EQ(error, "cannot write " + shown + ": File name too long");
	BaseDocument* active = GetActiveDocument();
	EXPECT_FALSE(hosttest::LoadActiveScene(path, &error));
	EXPECT_EQ(error, "File name too long");
	EXPECT_EQ(GetActiveDocument(), active);
	EXPECT_FALSE(hosttest::SetPreferencesFile(path, &error));
	EXPECT_EQ(error, "File name too long");
	EXPECT_FALSE(GeFExist(name));
	EXPECT_EQ(Opened(name, FILEOPEN::WRITE), "refused with OPEN, 0 bytes read");
	EXPECT_EQ(Chosen([&](GeDialog* dlg) { return hosttest::UserSet(dlg, kFileGadget, path); }),
		"gadget 1000 (filename): File name too long, value \"\", 0 commands");
	EXPECT_EQ(Snapshot(dir), before) << "nothing is made and nothing changes";
}

// A path's bytes name exactly their file, UTF-8 or not: beside "caf\xE9" (Latin-1) lies its UTF-8
// twin "café", which the text of the name would also spell. Each call takes the one its bytes name.
TEST(HostPaths, APathsBytesNameExactlyTheirFileAndShowAsTheirCharacters)
{
	hosttest::HostGuard guard;
	TempDir dir;
	const std::string latin1 = dir.Path("caf\xE9.c4d");
	const std::string twin = dir.Path("caf\xC3\xA9.c4d");
	testutil::WriteFile(latin1, R"({"objects":[{"type":5140,"name":"latin1"}]})");
	testutil::WriteFile(twin, R"({"objects":[{"type":5140,"name":"twin"}]})");

	std::string error;
	ASSERT_TRUE(hosttest::LoadActiveScene(latin1, &error)) << error;
	EXPECT_EQ(GetActiveDocument()->GetFirstObject()->GetName(), "latin1"_s);
	const std::string saved = dir.Path("only\xE9.c4d");
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), saved, &error)) << error;
	ASSERT_TRUE(hosttest::LoadActiveScene(saved, &error)) << error;
	EXPECT_EQ(GetActiveDocument()->GetFirstObject()->GetName(), "latin1"_s);
	EXPECT_FALSE(std::filesystem::exists(dir.Path("only\xC3\xA9.c4d")));

	AutoAlloc<BaseFile> file;
	ASSERT_TRUE(file->Open(hosttest::PathFilename(latin1), FILEOPEN::READ));
	char head[64] = {};
	file->ReadBytes(head, sizeof head - 1, true);
	EXPECT_THAT(std::string(head), ::testing::HasSubstr("latin1"));

	// People read the byte as its character; JSON text keeps a NUL for the JSON to escape.
	EXPECT_EQ(hosttest::ShownPath(latin1), dir.Path("caf\xC3\xA9.c4d"));
	EXPECT_EQ(hosttest::ShownPath(std::string("/x/\xE9\0", 5)), "/x/\xC3\xA9\\u0000");
	EXPECT_EQ(hosttest::ShownText(std::string("/x/\xE9\0", 5)), std::string("/x/\xC3\xA9\0", 6));
}
