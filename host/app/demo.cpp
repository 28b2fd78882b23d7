// velkin-host demo: the main job on the bundled sample collection. Until the manager stands, it
// lists the sets of the collection folder, each read as set loading reads it.
#include <iostream>
#include <utility>
#include <vector>

#include "app.h"
#include "hosttest/harness.h"
#include "sibl.h"

namespace velkinhost
{
namespace
{
struct SetFile
{
	Filename folder;
	Filename file;
};

// The sets of a collection folder in listing order: each sub-folder that holds an entry with the
// suffix "ibl", with the first such entry. False when the folder cannot be listed.
bool FindSets(const Filename& collection, std::vector<SetFile>& sets)
{
	if (!GeFExist(collection, true))
		return false;
	AutoAlloc<BrowseFiles> folders;
	AutoAlloc<BrowseFiles> entries;
	if (folders == nullptr || entries == nullptr)
		return false;
	folders->Init(collection, 0);
	while (folders->GetNext())
	{
		if (!folders->IsDir())
			continue;
		const Filename setFolder = collection + folders->GetFilename();
		entries->Init(setFolder, 0);
		while (entries->GetNext())
		{
			if (entries->GetFilename().CheckSuffix("ibl"_s))
			{
				sets.push_back({setFolder, entries->GetFilename()});
				break;
			}
		}
	}
	return true;
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }
}  // namespace

int DemoCommand(const Arguments& args)
{
	if (args.size() > 1)
		return UsageError("demo: takes at most one folder");
	const std::string folderText = args.empty() ? std::string(VELKIN_SOURCE_DIR) + "/samples" : args[0];
	const Filename collection(String(folderText.c_str()));

	hosttest::SetConsoleEcho(true);
	std::vector<SetFile> sets;
	if (!FindSets(collection, sets))
	{
		std::cerr << "velkin-host: cannot list the collection folder " << folderText << '\n';
		return 1;
	}

	std::cout << "Collection folder: " << folderText << "\n" << sets.size() << (sets.size() == 1 ? " set" : " sets") << "\n";
	SIBLDialog manager;
	if (!sets.empty() && !MakePresetRecords(manager, static_cast<Int>(sets.size())))
	{
		std::cerr << "velkin-host: no memory for the set records\n";
		return 1;
	}
	for (std::size_t i = 0; i < sets.size(); ++i)
	{
		const Int32 index = static_cast<Int32>(i);
		const Int64 bytesRead = ReadSetInto(manager, sets[i].folder, sets[i].file, index);
		const Preset& p = PresetLibrary::presets[index];
		std::cout << "\n" << (i + 1) << ". " << p.name.GetUtf8() << "\n"
				  << "   file:     " << sets[i].folder.GetFile().GetString().GetUtf8() << "/" << sets[i].file.GetString().GetUtf8();
		if (bytesRead == 0)
			std::cout << " (could not be read)";
		std::cout << "\n"
				  << "   author:   " << p.author.GetUtf8() << "\n"
				  << "   location: " << p.location.GetUtf8() << "\n"
				  << "   comment:  " << p.comment.GetUtf8() << "\n"
				  << "   sun: " << YesNo(p.hasSun) << ", lights: " << p.lightCount << ", Lightsmith cards: " << p.lightsmithCount
				  << "\n";
	}
	ReleasePresetRecords(manager);
	return 0;
}
}  // namespace velkinhost
