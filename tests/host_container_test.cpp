// GeData and BaseContainer (typed reads, conversions, order, merge, equality) and the world
// plug-in data: replace and merge, and the preferences file surviving a restart of the host.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosttest/scene.h"
#include "support/ordinary_user.h"
#include "testutil.h"

namespace
{
using testutil::HostTest;
using testutil::TempDir;

constexpr Int32 kPlugin = 1025128;

struct ReadCase
{
	const char* name;
	GeData value;
	Int32 asInt32;
	Int64 asInt64;
	Float asFloat;
	Bool asBool;
};

TEST(HostContainer, NumericTypesConvertOtherTypesReadEmpty)
{
	const ReadCase rows[] = {
		{"bool", GeData(true), 1, 1, 1.0, true},
		{"int32", GeData(Int32(-7)), -7, -7, -7.0, true},
		{"int64 in range", GeData(Int64(40)), 40, 40, 40.0, true},
		{"int64 beyond int32", GeData(Int64(1) << 40), 0, Int64(1) << 40, 1099511627776.0, true},
		{"float truncates", GeData(2.9), 2, 2, 2.9, true},
		{"negative float truncates", GeData(-2.9), -2, -2, -2.9, true},
		{"float beyond int32", GeData(5e9), 0, 5000000000, 5e9, true},
		{"nan", GeData(NAN), 0, 0, std::nan(""), false},
		{"string", GeData("12"_s), 0, 0, 0.0, false},
		{"vector", GeData(Vector(1, 2, 3)), 0, 0, 0.0, false},
		{"nil", GeData(), 0, 0, 0.0, false},
	};
	for (const ReadCase& row : rows)
	{
		SCOPED_TRACE(row.name);
		EXPECT_EQ(row.value.GetInt32(), row.asInt32);
		EXPECT_EQ(row.value.GetInt64(), row.asInt64);
		if (std::isnan(row.asFloat))
			EXPECT_TRUE(std::isnan(row.value.GetFloat()));
		else
			EXPECT_DOUBLE_EQ(row.value.GetFloat(), row.asFloat);
		EXPECT_EQ(row.value.GetBool(), row.asBool);
	}
	EXPECT_EQ(GeData(true).GetType(), DA_LONG);
	EXPECT_EQ(GeData(1.0).GetString(), String());
	EXPECT_EQ(GeData("/a/b"_s).GetFilename(), Filename("/a/b"));  // a text reads as a path
	EXPECT_EQ(GeData(Filename("/a/b")).GetString(), String());
}

TEST(HostContainer, PresetOnlyForMissingIds)
{
	BaseContainer bc;
	bc.SetString(1, "text"_s);
	bc.SetFloat(2, 5000.0);
	EXPECT_EQ(bc.GetInt32(99, 7), 7);
	EXPECT_EQ(bc.GetFloat(99, 100.0), 100.0);
	EXPECT_EQ(bc.GetString(99, "x"_s), "x"_s);
	EXPECT_EQ(bc.GetFilename(99, Filename("/p")), Filename("/p"));
	EXPECT_EQ(bc.GetVector(99, Vector(1)), Vector(1));
	EXPECT_TRUE(bc.GetBool(99, true));
	EXPECT_EQ(bc.GetInt32(1, 7), 0);  // present as a text: read as the empty number
	EXPECT_EQ(bc.GetInt32(2, 7), 5000);
	EXPECT_TRUE(bc.GetData(99).IsNil());
	EXPECT_EQ(bc.GetDataPointer(99), nullptr);
}

TEST(HostContainer, EntriesKeepFirstSetOrder)
{
	BaseContainer bc;
	bc.SetInt32(1207, 2);
	bc.SetFilename(1250, Filename("/a"));
	bc.SetInt32(1207, 3);  // in place
	bc.SetBool(1210, true);
	ASSERT_EQ(bc.GetEntryCount(), 3);
	EXPECT_EQ(bc.GetIndexId(0), 1207);
	EXPECT_EQ(bc.GetIndexData(0)->GetInt32(), 3);
	EXPECT_EQ(bc.GetIndexId(2), 1210);
	EXPECT_EQ(bc.GetIndexId(3), -1);
	EXPECT_EQ(bc.GetIndexData(3), nullptr);
	EXPECT_TRUE(bc.RemoveData(1250));
	EXPECT_FALSE(bc.RemoveData(1250));
	EXPECT_EQ(bc.GetIndexId(1), 1210);
}

TEST(HostContainer, MergeReplacesSameIdsKeepsOthers)
{
	BaseContainer stored;
	stored.SetInt32(1207, 3);
	stored.SetFilename(1254, Filename("/third"));
	stored.SetFloat(1270, 50.0);
	BaseContainer update;
	update.SetInt32(1207, 1);
	update.SetString(1251, "one"_s);
	stored.MergeContainer(update);
	EXPECT_EQ(stored.GetInt32(1207), 1);
	EXPECT_EQ(stored.GetString(1251), "one"_s);
	EXPECT_EQ(stored.GetFilename(1254), Filename("/third"));
	EXPECT_EQ(stored.GetFloat(1270), 50.0);
	EXPECT_EQ(stored.GetEntryCount(), 4);
}

TEST(HostContainer, EqualityAndDeepCopies)
{
	BaseContainer a(5);
	a.SetInt32(1, 1);
	a.SetString(2, "two"_s);
	BaseContainer b(5);
	b.SetString(2, "two"_s);
	b.SetInt32(1, 1);
	EXPECT_EQ(a, b);  // order does not matter
	b.SetInt64(1, 1);
	EXPECT_NE(a, b);  // the type does
	BaseContainer c(6);
	c.SetInt32(1, 1);
	c.SetString(2, "two"_s);
	EXPECT_NE(a, c);

	BaseContainer outer;
	outer.SetContainer(9, a);
	BaseContainer copy = outer;
	copy.GetContainerInstance(9)->SetInt32(1, 99);
	EXPECT_EQ(outer.GetContainer(9).GetInt32(1), 1);
	EXPECT_EQ(copy.GetContainer(9).GetInt32(1), 99);
	EXPECT_EQ(outer.GetContainer(9).GetId(), 5);
	EXPECT_EQ(outer.GetContainerInstance(1), nullptr);
}

// Containers small enough to be searched and large enough to be indexed keep the same order and
// values through setting, replacing, removing, copying and flushing.
TEST(HostContainer, SmallAndLargeContainersKeepOrderAndValuesAlike)
{
	for (const Int32 size : {3, 16, 17, 18, 200})
	{
		SCOPED_TRACE(size);
		BaseContainer bc;
		std::vector<std::pair<Int32, GeData>> expected;  // what the container must list, in order
		for (Int32 i = 0; i < size; ++i)
		{
			const Int32 id = (i * 7919) % 1000 - 500;  // distinct, in no order
			bc.SetInt32(id, i);
			expected.emplace_back(id, GeData(i));
		}
		bc.SetString(expected[size / 2].first, "replaced"_s);  // in place
		expected[size / 2].second = GeData("replaced"_s);
		ASSERT_TRUE(bc.RemoveData(expected.front().first));
		ASSERT_TRUE(bc.RemoveData(expected.back().first));
		EXPECT_FALSE(bc.RemoveData(expected.back().first));
		expected.erase(expected.begin());
		expected.pop_back();
		bc.SetFloat(9999, 1.5);  // appended after the removals
		expected.emplace_back(9999, GeData(1.5));

		ASSERT_EQ(bc.GetEntryCount(), static_cast<Int>(expected.size()));
		for (std::size_t i = 0; i < expected.size(); ++i)
		{
			EXPECT_EQ(bc.GetIndexId(static_cast<Int>(i)), expected[i].first) << i;
			EXPECT_EQ(bc.GetData(expected[i].first), expected[i].second) << i;
		}
		EXPECT_EQ(bc.GetDataPointer(-501), nullptr);

		BaseContainer copy = bc;
		EXPECT_EQ(copy, bc);
		copy.SetInt32(expected[0].first, -1);
		EXPECT_EQ(bc.GetData(expected[0].first), expected[0].second);
		EXPECT_NE(copy, bc);
		copy.FlushAll();
		EXPECT_EQ(copy.GetDataPointer(expected[0].first), nullptr);
		copy.SetInt32(expected[0].first, 2);
		EXPECT_EQ(copy.GetEntryCount(), 1);
		EXPECT_EQ(copy.GetInt32(expected[0].first), 2);
	}
}

// A host's container finds an id in the same time however many entries it holds: a million
// entries are set, found and merged in time linear in their number.
TEST(HostContainer, ManyEntriesAreSetFoundAndMerged)
{
	constexpr Int32 kEntries = 400000;
	BaseContainer bc;
	for (Int32 id = kEntries; id > 0; --id)
		bc.SetInt32(id, id);
	for (Int32 id = 1; id <= kEntries; ++id)
		bc.SetInt32(id, -id);  // each replaced in place
	ASSERT_EQ(bc.GetEntryCount(), kEntries);
	Int64 sum = 0;
	for (Int32 id = 1; id <= kEntries; ++id)
		sum += bc.GetInt32(id);
	EXPECT_EQ(sum, -Int64(kEntries) * (kEntries + 1) / 2);
	BaseContainer merged;
	merged.MergeContainer(bc);
	EXPECT_EQ(merged, bc);
	EXPECT_EQ(merged.GetIndexId(0), kEntries);
}

// ---- world plug-in data ------------------------------------------------------------------------

BaseContainer AllTypes()
{
	maxon::String withNul = "nul"_s;
	withNul += U'\0';
	withNul += "inside"_s;
	BaseContainer sub(77);
	sub.SetInt64(1, Int64(1) << 40);
	sub.SetVector(2, Vector(0.1, -2.0, 1e300));
	sub.SetString(3, withNul);
	sub.SetFilename(4, hosttest::PathFilename(std::string("caf\xE9\0x", 6)));  // kept as "bytes"
	BaseContainer bc;
	bc.SetInt32(1207, 2);
	bc.SetFilename(1250, Filename("/sets/Ünïcode dir"));
	bc.SetString(1251, "Outdoor \"sets\"\n2"_s);
	bc.SetBool(1210, true);
	bc.SetFloat(1215, 5000.0);
	bc.SetFloat(1270, 0.1);
	bc.SetFloat(1, INFINITY);
	bc.SetContainer(1300, sub);
	return bc;
}

TEST_F(HostTest, ReplaceAndMerge)
{
	EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
	BaseContainer first;
	first.SetInt32(1207, 3);
	first.SetFloat(1270, 50.0);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, first, false));
	BaseContainer* stored = GetWorldPluginData(kPlugin);
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(*stored, first);

	BaseContainer merge;
	merge.SetInt32(1207, 1);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, merge, true));
	stored = GetWorldPluginData(kPlugin);
	EXPECT_EQ(stored->GetInt32(1207), 1);
	EXPECT_EQ(stored->GetFloat(1270), 50.0);

	ASSERT_TRUE(SetWorldPluginData(kPlugin, merge, false));
	EXPECT_EQ(*GetWorldPluginData(kPlugin), merge);
	EXPECT_EQ(GetWorldPluginData(kPlugin + 1), nullptr);
}

TEST_F(HostTest, PreferencesSurviveARestart)
{
	TempDir dir;
	const std::string file = dir.Path("prefs.json");
	hosttest::SetPreferencesFile(file);
	BaseContainer withLink = AllTypes();
	withLink.SetLink(1400, reinterpret_cast<BaseList2D*>(&dir));
	ASSERT_TRUE(SetWorldPluginData(kPlugin, withLink, false));
	BaseContainer other;
	other.SetString(1, "other"_s);
	ASSERT_TRUE(SetWorldPluginData(42, other, false));

	hosttest::ClearPreferences();
	EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
	hosttest::SetPreferencesFile(file);  // what a new process sees

	const BaseContainer* back = GetWorldPluginData(kPlugin);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(*back, AllTypes());  // the link is not kept
	EXPECT_EQ(back->GetData(1215).GetType(), DA_REAL);
	EXPECT_EQ(back->GetData(1210).GetType(), DA_LONG);
	EXPECT_EQ(back->GetData(1250).GetType(), DA_FILENAME);
	EXPECT_EQ(back->GetIndexId(1), 1250);
	ASSERT_NE(GetWorldPluginData(42), nullptr);
	EXPECT_EQ(GetWorldPluginData(42)->GetString(1), "other"_s);

	// A merge after the restart is written as well.
	BaseContainer merge;
	merge.SetInt32(1207, 0);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, merge, true));
	hosttest::SetPreferencesFile(file);
	EXPECT_EQ(GetWorldPluginData(kPlugin)->GetInt32(1207, 9), 0);
	EXPECT_EQ(GetWorldPluginData(kPlugin)->GetFloat(1215), 5000.0);

	// Only the preferences file itself is left in the folder: the write went through a rename.
	std::vector<std::string> left;
	for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
		left.push_back(entry.path().filename().string());
	EXPECT_EQ(left, (std::vector<std::string>{"prefs.json"}));
	EXPECT_EQ(nlohmann::json::parse(testutil::ReadFile(file)), nlohmann::json::parse(hosttest::PreferencesJson()));
}

// The preferences file's document, its "plugins" empty, with another member after them.
std::string PreferencesWithMember(const std::string& member)
{
	return R"({"format":"velkin-host-preferences","version":1,"plugins":[],"x":)" + member + "}";
}

// Such a document of exactly `size` bytes, its member a text that fills it.
std::string PreferencesOfSize(std::size_t size)
{
	std::string text = PreferencesWithMember(R"("")");
	text.insert(text.size() - 2, size - text.size(), 'a');
	return text;
}

// A file that is no preferences document at all is moved aside, byte for byte, before anything is
// written in its place, and the console says where and, past a limit, why. A file reached by a
// link is moved aside beside itself, and the link stays for the file written next.
TEST_F(HostTest, UnreadablePreferencesFilesAreMovedAside)
{
	hosttest::SetReadLimit(1 << 20);
	const std::string deepest = std::string(127, '[') + std::string(127, ']');  // the document's 128 levels
	const std::string cutShort =
		R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":1,"container":{"id":0,"entries":[]}})";
	const struct
	{
		const char* name;
		std::string bytes;
		std::string why;
		const char* linkTo = nullptr;  // prefs.json a link to this file, relative to the folder
	} rows[] = {
		{"empty", "", "cannot be read"},
		{"garbage", "{not json", "cannot be read"},
		{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), "cannot be read"},
		{"invalid utf-8 in a string", "{\"format\":\"\xff\"}", "cannot be read"},
		{"foreign json", "[1,2,3]", "cannot be read"},
		{"wrong version", R"({"format":"velkin-host-preferences","version":2,"plugins":[]})", "cannot be read"},
		{"cut short", cutShort, "cannot be read"},
		{"cut short, reached by a link", cutShort, "cannot be read", "dot/real.json"},
		{"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nests deeper than the host reads (128 levels)"},
		{"a level past the nesting limit", PreferencesWithMember("[" + deepest + "]"), "nests deeper than the host reads (128 levels)"},
		{"deep nesting in an entry's value",
			R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":1,"container":{"id":0,"entries":[)"
			R"({"id":1,"type":"Int32","value":)" + std::string(60000, '[') + std::string(60000, ']') + "}]}}]}",
			"nests deeper than the host reads (128 levels)"},
		{"a byte past the size limit", PreferencesOfSize((1 << 20) + 1), "is larger than the host reads (1 MiB)"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.name);
		TempDir dir;
		const std::string file = dir.Path("prefs.json");
		const std::string real = row.linkTo != nullptr ? dir.Path(row.linkTo) : file;
		dir.Write(row.linkTo != nullptr ? std::string(row.linkTo) + ".bad-1" : "prefs.json.bad-1", "an earlier one");
		testutil::WriteFile(real, row.bytes);
		if (row.linkTo != nullptr)
		{
			ASSERT_EQ(::symlink(row.linkTo, file.c_str()), 0);
		}
		hosttest::ClearConsole();
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		EXPECT_EQ(GetWorldPluginData(1), nullptr);
		EXPECT_EQ(testutil::ReadFile(real + ".bad-2"), row.bytes);
		EXPECT_FALSE(std::filesystem::exists(real));
		EXPECT_EQ(testutil::Console(), std::vector<std::string>{"The preferences file " + file + " " + row.why +
			"; it was moved to " + real + ".bad-2 and the preferences start empty."});
		ASSERT_TRUE(hosttest::SetPreferencesFile(file)) << "a restart, as the host reads its file at each start";
		ASSERT_TRUE(SetWorldPluginData(kPlugin, AllTypes(), false));
		EXPECT_EQ(testutil::ReadFile(real + ".bad-2"), row.bytes);
		EXPECT_EQ(testutil::ReadFile(real + ".bad-1"), "an earlier one");
		EXPECT_NE(testutil::ReadFile(real).find("velkin-host-preferences"), std::string::npos) << "written where it was";
		EXPECT_EQ(std::filesystem::is_symlink(file), row.linkTo != nullptr);
	}
}

// A file at the limits is read: exactly as large as the host reads, or nested exactly as deep.
TEST_F(HostTest, PreferencesAtTheLimitsAreRead)
{
	const std::string rows[] = {
		PreferencesWithMember(std::string(127, '[') + std::string(127, ']')),
		PreferencesOfSize(4096),
	};
	for (const std::string& row : rows)
	{
		SCOPED_TRACE(row.substr(row.size() - 20));
		hosttest::SetReadLimit(4096);
		TempDir dir;
		const std::string file = dir.Write("prefs.json", row);
		hosttest::ClearConsole();
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		EXPECT_CONSOLE();
		EXPECT_EQ(nlohmann::json::parse(hosttest::PreferencesJson()), nlohmann::json::parse(row));
	}
}

// A path where no preferences file can be is refused when it is set, with the reason, and the
// preferences stay as they were, in memory and in their file; nothing at the path is touched. A
// file that is there but may not be read is no damaged file: it is refused too, not moved aside.
TEST_F(HostTest, APathWhereNoPreferencesFileCanBeIsRefused)
{
	TempDir dir;
	const std::string folder = dir.MakeDir("folder");
	ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
	ASSERT_EQ(::symlink("folder", dir.Path("folder-link").c_str()), 0);
	ASSERT_EQ(::symlink("absent", dir.Path("dangling").c_str()), 0);
	ASSERT_EQ(::symlink("loop", dir.Path("loop").c_str()), 0);
	dir.Write("file", R"({"format":"velkin-host-preferences","version":1,"plugins":[]})");
	ASSERT_EQ(::symlink("file", dir.Path("file-link").c_str()), 0);
	const std::string unreadable = dir.Write("unreadable", R"({"format":"velkin-host-preferences","version":1,"plugins":[]})");
	ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
	struct Row
	{
		const char* what;
		std::string path;
		const char* reason;  // nullptr: taken
	};
	std::vector<Row> rows = {
		{"a folder", folder, "a folder, not a file"},
		{"a FIFO", dir.Path("fifo"), "not a regular file"},
		{"a link to a folder", dir.Path("folder-link"), "a folder, not a file"},
		{"a link that leads to no file", dir.Path("dangling"), "a link that leads to no file"},
		{"a link that loops", dir.Path("loop"), "Too many levels of symbolic links"},
		{"a path through a file", dir.Path("file/prefs.json"), "Not a directory"},
		{"nothing yet", dir.Path("new.json"), nullptr},
		{"a link to a file", dir.Path("file-link"), nullptr},
	};
	if (::mknod(dir.Path("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
		rows.push_back({"a device", dir.Path("device"), "not a regular file"});
	const std::string kept = dir.Path("prefs.json");
	BaseContainer bc;
	bc.SetInt32(1, 1);
	std::vector<std::pair<std::string, std::filesystem::file_type>> before;
	for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
		before.emplace_back(entry.path().filename().string(), entry.symlink_status().type());
	const auto setPath = [&](const Row& row) {
		SCOPED_TRACE(row.what);
		ASSERT_TRUE(hosttest::SetPreferencesFile(kept));
		ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, false));
		const std::string written = testutil::ReadFile(kept);
		hosttest::ClearConsole();
		std::string error = "unchanged";
		EXPECT_EQ(hosttest::SetPreferencesFile(row.path, &error), row.reason == nullptr);
		EXPECT_EQ(error, row.reason != nullptr ? row.reason : "unchanged");
		EXPECT_CONSOLE();
		if (row.reason == nullptr)
			return;
		EXPECT_NE(GetWorldPluginData(kPlugin), nullptr) << "still in memory";
		ASSERT_TRUE(SetWorldPluginData(kPlugin + 1, bc, false)) << "still written to its file";
		EXPECT_NE(testutil::ReadFile(kept), written);
		std::filesystem::remove(kept);
	};
	for (const Row& row : rows)
		setPath(row);
	// Root reads a file of mode 000: that row is the user's own, in a folder of their own.
	const bool asUser = ordinaryuser::Prepare(dir);
	if (asUser)
		ordinaryuser::Run([&] { setPath({"a file that may not be read", unreadable, "Permission denied"}); });
	std::vector<std::pair<std::string, std::filesystem::file_type>> after;
	for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
		if (entry.path().filename() != "prefs.json")
			after.emplace_back(entry.path().filename().string(), entry.symlink_status().type());
	std::sort(before.begin(), before.end());
	std::sort(after.begin(), after.end());
	EXPECT_EQ(after, before);
	if (!asUser)
		GTEST_SKIP() << "a file that may not be read: " << ordinaryuser::kNoUser;
}

// The file set before and found as no file at a restart (as the host reads it again at each
// start) is left alone: its preferences start empty and are never written over it.
TEST_F(HostTest, APreferencesFileThatBecameNoFileIsLeftAlone)
{
	const struct
	{
		const char* what;
		std::filesystem::file_type kind;
		std::vector<std::string> console;  // "@" stands for the path
	} rows[] = {
		{"a folder", std::filesystem::file_type::directory,
			{"The preferences file @ is no file; it is left as it is and the preferences are not saved."}},
		{"a link that loops", std::filesystem::file_type::symlink, {}},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.what);
		TempDir dir;
		const std::string file = dir.Path("prefs.json");
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		ASSERT_TRUE(SetWorldPluginData(kPlugin, AllTypes(), false));
		std::filesystem::remove(file);
		if (row.kind == std::filesystem::file_type::directory)
			dir.MakeDir("prefs.json");
		else
			ASSERT_EQ(::symlink("prefs.json", file.c_str()), 0);
		hosttest::ClearConsole();
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		std::vector<std::string> console;
		for (std::string line : row.console)
			console.push_back(line.replace(line.find('@'), 1, file));
		EXPECT_EQ(testutil::Console(), console);
		EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
		EXPECT_FALSE(SetWorldPluginData(kPlugin, AllTypes(), false));
		EXPECT_FALSE(hosttest::SavePreferences());
		EXPECT_EQ(std::filesystem::symlink_status(file).type(), row.kind);
	}
}

// Entries and plug-in items the host cannot read are kept as they were and written back
// unchanged at their places; everything else in the file is read.
TEST_F(HostTest, UnreadableEntriesAndPluginsAreKeptAndWrittenBack)
{
	const std::string velkin = R"({"plugin":1025128,"container":{"id":0,"entries":[{"id":1207,"type":"Int32","value":1},)"
							   R"({"id":1250,"type":"Filename","value":"/sets"},{"id":1251,"type":"String","value":"Mine"}]}})";
	const std::string kept[] = {
		R"({"id":1,"type":"Bool","value":true})",
		R"({"id":2,"type":"Int32","value":4294967296})",
		R"({"id":3,"type":"Int32","value":"x"})",
		R"({"id":4,"type":"Int32","value":4,"note":"a member this host does not write"})",
		R"({"id":5,"type":"Container","value":{"id":0,"entries":[{"id":1,"type":"Link","value":0}]}})",
	};
	std::string other = R"({"plugin":77,"container":{"id":9,"entries":[{"id":10,"type":"String","value":"first"},)";
	for (const std::string& entry : kept)
		other += entry + ",";
	other += R"({"id":11,"type":"Float","value":2.5}]}})";
	// Plug-in items kept whole: the second of one plug-in id (the first is read), an id out of range.
	const std::string keptItems[] = {
		R"({"plugin":1025128,"container":{"id":0,"entries":[{"id":1251,"type":"String","value":"Second"}]}})",
		R"({"plugin":4294967296,"container":{"id":0,"entries":[]}})",
	};
	TempDir dir;
	const std::string file = dir.Write("prefs.json", R"({"format":"velkin-host-preferences","version":1,"comment":"mine","plugins":[)" +
		velkin + "," + other + "," + keptItems[0] + "," + keptItems[1] + "]}");
	hosttest::SetPreferencesFile(file);
	const BaseContainer* read = GetWorldPluginData(77);
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read->GetId(), 9);
	EXPECT_EQ(read->GetEntryCount(), 2);
	EXPECT_EQ(read->GetString(10), "first"_s);
	EXPECT_EQ(read->GetFloat(11), 2.5);
	ASSERT_NE(GetWorldPluginData(kPlugin), nullptr);
	EXPECT_EQ(GetWorldPluginData(kPlugin)->GetString(1251), "Mine"_s);

	// The module stores its container: the rest of the file is written back as it was.
	BaseContainer mine;
	mine.SetInt32(1207, 0);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, mine, false));
	const nlohmann::json written = nlohmann::json::parse(testutil::ReadFile(file));
	EXPECT_EQ(written["comment"], "mine");
	ASSERT_EQ(written["plugins"].size(), 4u);
	EXPECT_EQ(written["plugins"][0], nlohmann::json::parse(other)) << "in the order of the ids";
	for (std::size_t i = 0; i < std::size(keptItems); ++i)
		EXPECT_EQ(written["plugins"][2 + i], nlohmann::json::parse(keptItems[i])) << keptItems[i];

	// An entry the plug-in sets under the id of a kept one takes its place.
	BaseContainer update;
	update.SetInt32(1, 1);
	ASSERT_TRUE(SetWorldPluginData(77, update, true));
	const nlohmann::json entries = nlohmann::json::parse(hosttest::PreferencesJson())["plugins"][0]["container"]["entries"];
	ASSERT_EQ(entries.size(), 7u);
	EXPECT_EQ(entries[0]["id"], 10);
	EXPECT_EQ(entries[1]["id"], 2);
	EXPECT_EQ(entries[6], nlohmann::json::parse(R"({"id":1,"type":"Int32","value":1})"));
}

// A container with `levels` containers nested below it, an Int32 at the bottom; as a text of the
// container's JSON shape too.
BaseContainer Nested(int levels)
{
	BaseContainer bc;
	bc.SetInt32(1, 1);
	for (int i = 0; i < levels; ++i)
	{
		BaseContainer outer;
		outer.SetContainer(1, bc);
		bc = outer;
	}
	return bc;
}

std::string NestedText(int levels)
{
	std::string text = R"({"id":0,"entries":[{"id":1,"type":"Int32","value":1}]})";
	for (int i = 0; i < levels; ++i)
		text = R"({"id":0,"entries":[{"id":1,"type":"Container","value":)" + text + "}]}";
	return text;
}

// What is stored is what the readers take back: a container with 32 levels nested below it is
// stored, saved in the preferences and in a scene and read back; one level more is refused by
// each of them, and nothing changes, in memory or on the disk.
TEST_F(HostTest, ContainersNestedDeeperThanTheReadersTakeAreNotStored)
{
	const struct
	{
		int levels;
		bool taken;
	} rows[] = {{32, true}, {33, false}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.levels);
		const BaseContainer nested = Nested(row.levels);
		TempDir dir;
		const std::string file = dir.Path("prefs.json");
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		ASSERT_TRUE(SetWorldPluginData(kPlugin, AllTypes(), false));
		const std::string written = testutil::ReadFile(file);
		EXPECT_EQ(SetWorldPluginData(kPlugin + 1, nested, false), row.taken);
		EXPECT_EQ(SetWorldPluginData(kPlugin, nested, true), row.taken) << "merged";
		hosttest::ClearPreferences();
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));  // a restart
		if (row.taken)
		{
			ASSERT_NE(GetWorldPluginData(kPlugin + 1), nullptr);
			EXPECT_EQ(*GetWorldPluginData(kPlugin + 1), nested);
		}
		else
		{
			EXPECT_EQ(GetWorldPluginData(kPlugin + 1), nullptr);
			EXPECT_EQ(*GetWorldPluginData(kPlugin), AllTypes());
			EXPECT_EQ(testutil::ReadFile(file), written);
			// Put in place in the stored container, as a module may: the save refuses it.
			GetWorldPluginData(kPlugin)->MergeContainer(nested);
			std::string error;
			EXPECT_FALSE(hosttest::SavePreferences(&error));
			EXPECT_EQ(error, "the container of plug-in 1025128 nests containers more than 32 levels deep, deeper than the host reads");
			EXPECT_EQ(testutil::ReadFile(file), written);
		}
		ASSERT_TRUE(hosttest::SetPreferencesFile(""));
		EXPECT_EQ(SetWorldPluginData(kPlugin, nested, false), row.taken) << "in memory alone";

		BaseObject* op = BaseObject::Alloc(Onull);
		ASSERT_NE(op, nullptr);
		op->GetDataInstance()->MergeContainer(nested);  // the params are the outer container
		GetActiveDocument()->InsertObject(op, nullptr, nullptr);
		const std::string scene = dir.Path("scene.c4d");
		std::string error;
		EXPECT_EQ(hosttest::SaveScene(GetActiveDocument(), scene, &error), row.taken) << error;
		if (row.taken)
		{
			ASSERT_TRUE(hosttest::LoadActiveScene(scene, &error)) << error;
			EXPECT_EQ(GetActiveDocument()->GetFirstObject()->GetDataInstance()->GetContainer(1), nested.GetContainer(1));
		}
		else
		{
			EXPECT_EQ(error, "cannot write " + scene + ": \"params\" nest containers more than 32 levels deep, deeper than the "
				"stand-in reads (in /objects/0)");
			EXPECT_FALSE(std::filesystem::exists(scene));
		}
		hosttest::ResetHost();
	}
}

// A file that holds a container nested deeper than the host reads, written by another, keeps it
// unread and writes it back as it was.
TEST_F(HostTest, NestedContainersTooDeepInTheFileAreKeptUnread)
{
	TempDir dir;
	const std::string container = NestedText(33);
	const std::string file = dir.Write("prefs.json",
		R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":1025128,"container":)" + container + "}]}");
	ASSERT_TRUE(hosttest::SetPreferencesFile(file));
	ASSERT_NE(GetWorldPluginData(kPlugin), nullptr);
	EXPECT_EQ(GetWorldPluginData(kPlugin)->GetEntryCount(), 0);
	ASSERT_TRUE(hosttest::SavePreferences());
	EXPECT_EQ(nlohmann::json::parse(testutil::ReadFile(file))["plugins"][0]["container"], nlohmann::json::parse(container));
}

// The preferences file is never written larger than the host reads back.
TEST_F(HostTest, PreferencesLargerThanTheHostReadsAreNotWritten)
{
	hosttest::SetReadLimit(4096);
	TempDir dir;
	const std::string file = dir.Path("prefs.json");
	ASSERT_TRUE(hosttest::SetPreferencesFile(file));
	BaseContainer small;
	small.SetString(1, String(std::string(2000, 'a').c_str()));
	ASSERT_TRUE(SetWorldPluginData(kPlugin, small, false));
	const std::string written = testutil::ReadFile(file);
	BaseContainer large;
	large.SetString(1, String(std::string(5000, 'a').c_str()));
	EXPECT_FALSE(SetWorldPluginData(kPlugin, large, false));
	EXPECT_EQ(*GetWorldPluginData(kPlugin), small);
	EXPECT_EQ(testutil::ReadFile(file), written);

	hosttest::SetReadLimit(1024);  // stored while the limit allowed it
	std::string error;
	EXPECT_FALSE(hosttest::SavePreferences(&error));
	EXPECT_EQ(error, "it would be larger than the host reads (1024 bytes)");
	EXPECT_EQ(testutil::ReadFile(file), written);
}

// A text whose "bytes" cannot be read is read from its "value", the name as people read it, so
// that a damaged file loses no name; bytes that can be read are taken first.
TEST_F(HostTest, TextsWithDamagedBytesAreReadFromTheirValue)
{
	const struct
	{
		const char* bytes;  // the member's JSON
		std::string expected;
	} rows[] = {
		{R"("zz1")", "/sets/caf\xC3\xA9"},
		{R"("abc")", "/sets/caf\xC3\xA9"},
		{R"("2f7g")", "/sets/caf\xC3\xA9"},
		{R"("2F73")", "/sets/caf\xC3\xA9"},
		{R"("")", "/sets/caf\xC3\xA9"},
		{"12", "/sets/caf\xC3\xA9"},
		{"null", "/sets/caf\xC3\xA9"},
		{R"("2f736574732f636166e9")", "/sets/caf\xE9"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.bytes);
		const auto entry = [&row](int id, const char* type) {
			return R"({"id":)" + std::to_string(id) + R"(,"type":")" + type + R"(","value":"/sets/café","bytes":)" + row.bytes + "}";
		};
		TempDir dir;
		const std::string file = dir.Write("prefs.json",
			R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":1025128,"container":{"id":0,"entries":[)" +
			entry(1250, "Filename") + "," + entry(1251, "String") + "]}}]}");
		ASSERT_TRUE(hosttest::SetPreferencesFile(file));
		const BaseContainer* read = GetWorldPluginData(kPlugin);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->GetFilename(1250).GetSystemPath(), row.expected);
		EXPECT_EQ(read->GetString(1251).GetSystemBytes(), row.expected);
	}
}

TEST_F(HostTest, UnwritablePreferencesRefuseAndKeepData)
{
	TempDir dir;
	BaseContainer first;
	first.SetInt32(1, 1);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, first, false));
	hosttest::SetPreferencesFile(dir.Path("no/such/folder/prefs.json"));
	ASSERT_TRUE(SetWorldPluginData(kPlugin, first, false) == false);
	EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);  // nothing stored, nothing changed
	EXPECT_FALSE(hosttest::SavePreferences());
}

TEST_F(HostTest, PreferencesFaultRefusesTheStore)
{
	BaseContainer first;
	first.SetInt32(1, 1);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, first, false));
	hosttest::FailNext(hosttest::FaultKind::Preferences);
	BaseContainer second;
	second.SetInt32(1, 2);
	EXPECT_FALSE(SetWorldPluginData(kPlugin, second, false));
	EXPECT_EQ(GetWorldPluginData(kPlugin)->GetInt32(1), 1);
	EXPECT_TRUE(SetWorldPluginData(kPlugin, second, false));
}

TEST_F(HostTest, ResetForgetsPreferencesButNotTheFile)
{
	TempDir dir;
	const std::string file = dir.Path("prefs.json");
	hosttest::SetPreferencesFile(file);
	BaseContainer bc;
	bc.SetInt32(1, 1);
	ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, false));
	hosttest::ResetHost();
	EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
	ASSERT_TRUE(SetWorldPluginData(kPlugin + 1, bc, false));  // memory only now
	hosttest::SetPreferencesFile(file);
	EXPECT_NE(GetWorldPluginData(kPlugin), nullptr);
	EXPECT_EQ(GetWorldPluginData(kPlugin + 1), nullptr);
}
}  // namespace
