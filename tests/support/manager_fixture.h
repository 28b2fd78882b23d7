// A manager opened as the host opens it, on collections of small generated sets in a temporary
// folder, with the user's gestures (adding a collection through its dialog, typing keywords,
// choosing entries) and readers of what the window shows. Shared by the loading, filter,
// preferences and collection tests.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hosttest/gui.h"
#include "sibl.h"
#include "testutil.h"

namespace managertest
{
inline constexpr Int32 kTabs = 10003;
inline constexpr Int32 kThumbnailPage = 10004;
inline constexpr Int32 kCollection = 10005;
inline constexpr Int32 kAllCollections = 10006;
inline constexpr Int32 kStatusLine = 10007;
inline constexpr Int32 kPresetPage = 10009;
inline constexpr Int32 kList = 10010;
inline constexpr Int32 kReloadCollection = 10011;
inline constexpr Int32 kInfoName = 10014;
inline constexpr Int32 kReloadPreset = 10027;
inline constexpr Int32 kSearchIn = 10050;
inline constexpr Int32 kInComments = 10051;
inline constexpr Int32 kInNames = 10052;
inline constexpr Int32 kKeywords = 10053;
inline constexpr Int32 kMatch = 10054;
inline constexpr Int32 kMatchAny = 10055;
inline constexpr Int32 kMatchAll = 10056;
inline constexpr Int32 kApplyFilter = 10058;
inline constexpr Int32 kClearFilter = 10059;
inline constexpr Int32 kPrefsCollection = 10061;
inline constexpr Int32 kRemoveCollection = 10065;
inline constexpr Int32 kAddCollectionMenu = 6003;
inline constexpr Int32 kAddName = 10089;
inline constexpr Int32 kAddFolder = 10090;
inline constexpr Int32 kOk = 1;

inline const char* const kFiltered = " preset(s) loaded (*** note: filter is ON ***)";
inline const char* const kLoaded = " preset(s) loaded";

// A set file with a header, one light and, with sunLight, a second light named "sun" and no
// Sun section.
inline std::string IblText(const std::string& name, const std::string& comment, bool sunLight = false)
{
	std::string text = "[Header]\r\nICOfile = \"thumb.jpg\"\r\nName = \"" + name + "\"\r\nComment = \"" + comment +
		"\"\r\n\r\n[Light1]\r\nLIGHTname = \"Key\"\r\nLIGHTcolor = 255,128,0\r\nLIGHTmulti = 0.5\r\n";
	if (sunLight)
		text += "\r\n[Light2]\r\nLIGHTname = \"Sun\"\r\nLIGHTcolor = 255,255,51\r\nLIGHTmulti = 2.0\r\nLIGHTu = 0.25\r\n";
	return text;
}

// Writes collection/folder/folder.ibl for a set named name.
inline std::string WriteNamedSet(const testutil::TempDir& dir, const std::string& collection, const std::string& folder,
	const std::string& name, const std::string& comment = "", bool sunLight = false)
{
	return dir.Write(collection + "/" + folder + "/" + folder + ".ibl", IblText(name, comment, sunLight));
}

// A set whose folder is named after it.
inline std::string WriteSet(const testutil::TempDir& dir, const std::string& collection, const std::string& name,
	const std::string& comment = "", bool sunLight = false)
{
	return WriteNamedSet(dir, collection, name, name, comment, sunLight);
}

// Stores collections {name, folder} as the preferences of an earlier session.
inline void StoreCollections(const std::vector<std::pair<std::string, std::string>>& list, Int32 current = 0)
{
	BaseContainer prefs;
	prefs.SetInt32(1207, static_cast<Int32>(list.size()));
	for (std::size_t i = 0; i < list.size(); ++i)
	{
		prefs.SetFilename(static_cast<Int32>(1250 + 2 * i), Filename(list[i].second.c_str()));
		prefs.SetString(static_cast<Int32>(1251 + 2 * i), String(list[i].first.c_str()));
	}
	prefs.SetInt32(1208, current);
	SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false);
}

// While it lives, temporary folders are made under folder when that is a writable folder (a
// memory-backed one for tests that make thousands of files, whose creation and removal would
// otherwise be bound by the disk); the earlier TMPDIR comes back when it goes.
class TempBase
{
public:
	explicit TempBase(const char* folder)
	{
		if (const char* old = std::getenv("TMPDIR"))
			_old = old;
		_had = std::getenv("TMPDIR") != nullptr;
		if (::access(folder, W_OK) == 0)
			::setenv("TMPDIR", folder, 1);
	}
	~TempBase()
	{
		if (_had)
			::setenv("TMPDIR", _old.c_str(), 1);
		else
			::unsetenv("TMPDIR");
	}
	TempBase(const TempBase&) = delete;
	TempBase& operator=(const TempBase&) = delete;

private:
	std::string _old;
	bool _had = false;
};

inline std::vector<std::string> Names(const PresetArray& list)
{
	std::vector<std::string> names;
	for (const Preset& preset : list)
		names.push_back(preset.name.GetUtf8());
	return names;
}

class ManagerFixture : public testutil::HostTest
{
protected:
	void SetUp() override { hosttest::SetPluginFolder(testutil::SourceDir()); }
	void TearDown() override
	{
		if (hosttest::FindDialog(VELKIN_COMMAND_ID) == &manager)
			hosttest::CloseDialog(&manager);
		PresetLibrary::presets.Reset();
		PresetLibrary::backup.Reset();
		EXPECT_EQ(hosttest::GuiErrors(), std::vector<std::string>{});
	}

	void Open() { ASSERT_TRUE(manager.Open(DLG_TYPE::ASYNC, VELKIN_COMMAND_ID)) << testutil::ConsoleDump(); }

	// Through "Add new collection..." and its dialog.
	void AddCollection(const std::string& name, const std::string& folder)
	{
		hosttest::QueueModalSet(kAddName, name);
		hosttest::QueueModalSet(kAddFolder, folder);
		hosttest::QueueModalClick(kOk);
		EXPECT_EQ(hosttest::ClickMenu(&manager, kAddCollectionMenu), "");
	}

	std::string Set(Int32 id, const std::string& value) { return hosttest::UserSet(&manager, id, value); }
	std::string Click(Int32 id) { return hosttest::Click(&manager, id); }

	// Keywords typed, search and match chosen, then "apply".
	void Filter(const std::string& keywords, bool inNames, bool matchAll)
	{
		EXPECT_EQ(Set(kSearchIn, std::to_string(inNames ? kInNames : kInComments)), "");
		EXPECT_EQ(Set(kMatch, std::to_string(matchAll ? kMatchAll : kMatchAny)), "");
		EXPECT_EQ(Set(kKeywords, keywords), "");
		EXPECT_EQ(Click(kApplyFilter), "");
	}

	hosttest::GadgetInfo Gadget(Int32 id) { return hosttest::Gadget(&manager, id); }
	std::string Status() { return Gadget(kStatusLine).status; }
	Int32 Tab() { return Gadget(kTabs).value.GetInt32(); }
	std::string ShownName() { return Gadget(kInfoName).text; }

	// The names in the list view's rows, in row order.
	std::vector<std::string> Rows()
	{
		std::vector<std::string> names;
		for (const hosttest::ListRow& row : hosttest::ListRows(&manager, kList))
			names.push_back(row.data.GetString(LIST_COLUMN_NAME).GetUtf8());
		return names;
	}

	std::size_t Thumbnails()
	{
		std::size_t count = 0;
		for (Int32 id : Gadget(10008).children)
			count += id >= THUMBNAIL_FIRST_ID;
		return count;
	}

	std::vector<std::string> Shown() { return Names(PresetLibrary::presets); }

	std::vector<std::string> BoxTexts()
	{
		std::vector<std::string> texts;
		for (const hosttest::BoxRecord& box : hosttest::Boxes())
			texts.push_back(box.text);
		return texts;
	}

	testutil::TempDir dir;
	SIBLDialog manager;
};
}  // namespace managertest
