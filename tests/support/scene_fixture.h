// A manager on the collection of scene fixture sets (tests/fixtures/scene_sets), driven as the
// user drives it to build sets into the active document, and readers of the document through the
// scene dump. Shared by the builder tests (scene_standard, skies, lights, earlier_sets).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosttest/scene.h"
#include "support/manager_fixture.h"

namespace scenetest
{
using ojson = nlohmann::ordered_json;

inline constexpr Int32 kApply = 10026;
inline constexpr Int32 kClear = 10029;
inline constexpr Int32 kEnableGI = 10030;
inline constexpr Int32 kBackground = 10031;
inline constexpr Int32 kLighting = 10032;
inline constexpr Int32 kReflection = 10033;
inline constexpr Int32 kSun = 10034;
inline constexpr Int32 kLights = 10035;
inline constexpr Int32 kLightType = 10036;
inline constexpr Int32 kSwitchOffLights = 10037;
inline constexpr Int32 kNorth = 10038;
inline constexpr Int32 kRemoveOldSets = 10039;
inline constexpr Int32 kSpheres = 10068;
inline constexpr Int32 kSphereRadius = 10069;
inline constexpr Int32 kPreviewSize = 10071;
inline constexpr Int32 kConfirmClear = 10072;

inline const char* const kWarningNull = "Important! Do not rename any of these objects!!";
inline const char* const kStandardEngineNull = "Using C4D standard renderer";

inline std::string SceneSetsDir() { return testutil::FixtureDir() + "/scene_sets"; }

// The scene dump of a document, parsed (key order kept).
inline ojson Dump(BaseDocument* doc) { return ojson::parse(hosttest::SceneJson(doc)); }

// The names of a list of dumped nodes, in their order.
inline std::vector<std::string> NamesOf(const ojson& nodes)
{
	std::vector<std::string> names;
	for (const ojson& node : nodes)
		names.push_back(node["name"].get<std::string>());
	return names;
}

// The first dumped node of the list with that name; a null JSON value when there is none.
inline ojson NodeNamed(const ojson& nodes, const std::string& name)
{
	for (const ojson& node : nodes)
		if (node["name"] == name)
			return node;
	return nullptr;
}

// The entries of a dumped container as id -> {"type","value"}; a missing id reads as null.
inline ojson Param(const ojson& node, Int32 id)
{
	for (const ojson& entry : node["params"]["entries"])
		if (entry["id"] == id)
			return ojson{{"type", entry["type"]}, {"value", entry["value"]}};
	return nullptr;
}

// The ids of a dumped container's entries, in order.
inline std::vector<Int32> ParamIds(const ojson& node)
{
	std::vector<Int32> ids;
	for (const ojson& entry : node["params"]["entries"])
		ids.push_back(entry["id"].get<Int32>());
	return ids;
}

// The undo groups of a document as "CHANGE Light sIBL_Sun" lines, oldest group first.
inline std::vector<std::vector<std::string>> UndoLines(BaseDocument* doc)
{
	std::vector<std::vector<std::string>> groups;
	for (const std::vector<hosttest::UndoRecord>& group : hosttest::UndoGroups(doc))
	{
		std::vector<std::string> lines;
		for (const hosttest::UndoRecord& entry : group)
			lines.push_back(std::string(entry.type == UNDOTYPE::CHANGE ? "CHANGE " : "NEWOBJ ") +
				std::to_string(entry.nodeType) + " " + entry.name);
		groups.push_back(lines);
	}
	return groups;
}

// ---- a user's scene, made with the host API ----------------------------------------------------

// A new object appended as the last child of parent (the last top-level object without one).
inline BaseObject* AddObject(BaseDocument* doc, Int32 type, const std::string& name, BaseObject* parent = nullptr)
{
	BaseObject* op = BaseObject::Alloc(type);
	EXPECT_NE(op, nullptr) << name;
	if (op == nullptr)
		return nullptr;
	op->SetName(String(name.c_str()));
	BaseObject* last = parent != nullptr ? parent->GetDownLast() : doc->GetFirstObject();
	while (parent == nullptr && last != nullptr && last->GetNext() != nullptr)
		last = last->GetNext();
	doc->InsertObject(op, parent, last, false);
	return op;
}

// A new standard material appended last to the material list.
inline BaseMaterial* AddMaterial(BaseDocument* doc, const std::string& name)
{
	BaseMaterial* mat = BaseMaterial::Alloc(Mmaterial);
	EXPECT_NE(mat, nullptr) << name;
	if (mat == nullptr)
		return nullptr;
	mat->SetName(String(name.c_str()));
	BaseMaterial* last = doc->GetFirstMaterial();
	while (last != nullptr && last->GetNext() != nullptr)
		last = last->GetNext();
	doc->InsertMaterial(mat, last, false);
	return mat;
}

// An earlier set as a build leaves it, made by hand (no undo entries): the set null with its name
// null, a sun and a sky below it.
inline BaseObject* AddEarlierSet(BaseDocument* doc, const std::string& name, BaseObject* parent = nullptr)
{
	BaseObject* set = AddObject(doc, Onull, "sIBL_Set", parent);
	AddObject(doc, Onull, name, set);
	AddObject(doc, Olight, "sIBL_Sun", set);
	AddObject(doc, Osky, "sIBL_BGSky", set);
	return set;
}

// The dump of a document without the refresh count, which every build raises.
inline ojson DumpWithoutEvents(BaseDocument* doc)
{
	ojson dump = Dump(doc);
	dump.erase("events");
	return dump;
}

// ---- golden dumps ----------------------------------------------------------------------------------

// A dumped document as the golden files hold it: the dump's JSON with every value whose compact
// form fits a line on one line, the rest one key or element a line; the path of the fixture sets
// reads "<scene_sets>", so the files do not depend on where the tree lies.
inline void WriteGolden(const ojson& value, int depth, std::string& out)
{
	constexpr std::size_t kLine = 110;
	const std::string compact = value.dump();
	if (compact.size() + 2 * static_cast<std::size_t>(depth) <= kLine || !value.is_structured() || value.empty())
	{
		out += compact;
		return;
	}
	const std::string indent(2 * static_cast<std::size_t>(depth + 1), ' ');
	out += value.is_object() ? "{\n" : "[\n";
	bool first = true;
	for (auto it = value.begin(); it != value.end(); ++it)
	{
		out += first ? "" : ",\n";
		first = false;
		out += indent;
		if (value.is_object())
			out += ojson(it.key()).dump() + ": ";
		WriteGolden(*it, depth + 1, out);
	}
	out += "\n" + std::string(2 * static_cast<std::size_t>(depth), ' ') + (value.is_object() ? "}" : "]");
}

inline std::string GoldenText(BaseDocument* doc)
{
	std::string text = hosttest::SceneJson(doc);
	const std::string folder = SceneSetsDir();
	for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
		text.replace(at, folder.size(), "<scene_sets>");
	std::string out;
	WriteGolden(ojson::parse(text), 0, out);
	return out + "\n";
}

// Compares text with the golden file tests/golden/<name>.json. With VELKIN_UPDATE_GOLDEN set in
// the environment the file is written instead (and the test says so), for a change made on
// purpose: review the difference before committing it.
inline void ExpectGolden(const std::string& name, const std::string& text)
{
	const std::string path = testutil::SourceDir() + "/tests/golden/" + name + ".json";
	if (std::getenv("VELKIN_UPDATE_GOLDEN") != nullptr)
	{
		ASSERT_TRUE(testutil::WriteFile(path, text)) << path;
		ADD_FAILURE() << "golden file written: " << path << " (unset VELKIN_UPDATE_GOLDEN to compare)";
		return;
	}
	const std::string golden = testutil::ReadFile(path);
	ASSERT_FALSE(golden.empty()) << "no golden file " << path << "; VELKIN_UPDATE_GOLDEN=1 writes it";
	if (text == golden)
		return;
	// The first line that differs, with its number: the files are long.
	std::istringstream got(text), want(golden);
	std::string gotLine, wantLine;
	int line = 0;
	while (true)
	{
		++line;
		const bool more = static_cast<bool>(std::getline(got, gotLine));
		const bool moreWanted = static_cast<bool>(std::getline(want, wantLine));
		if (!more || !moreWanted || gotLine != wantLine)
		{
			ADD_FAILURE() << "the build differs from " << path << " at line " << line << ":\n  golden: "
						  << (moreWanted ? wantLine : "(end)") << "\n  built:  " << (more ? gotLine : "(end)");
			return;
		}
	}
}

// One golden build: the golden file's name, the set's folder and the options set before applying.
struct GoldenCase
{
	const char* golden;
	const char* set;
	std::vector<std::pair<Int32, std::string>> options;
};

inline void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }

// Names a parameterised golden case after its file.
inline std::string GoldenName(const testing::TestParamInfo<GoldenCase>& info) { return info.param.golden; }

class SceneFixture : public managertest::ManagerFixture
{
protected:
	// The collection the sets are picked from: the scene sets, unless a suite has its own.
	virtual std::string CollectionDir() const { return SceneSetsDir(); }

	// Opens the manager; the first time, adds the collection of sets through its dialog.
	void OpenManager()
	{
		Open();
		if (!_added)
		{
			AddCollection("Scene sets", CollectionDir());
			_added = true;
		}
	}

	// Opens the manager and selects the set whose folder is named folder, as the user picks its
	// row in the list.
	void Pick(const std::string& folder)
	{
		OpenManager();
		const Int32 index = IndexOf(folder);
		ASSERT_GE(index, 0) << folder << " is not among the sets of " << CollectionDir();
		ASSERT_EQ(hosttest::SelectRow(&manager, managertest::kList, index), "");
		ASSERT_EQ(manager.currentPreset, index);
	}

	// The record of the selected set, for tests that give it values of their own before the build.
	Preset& Selected() { return PresetLibrary::presets[manager.currentPreset]; }

	// An option gadget as the user sets it.
	void Option(Int32 id, const std::string& value) { ASSERT_EQ(Set(id, value), "") << id; }

	// "Apply preset": the manager builds the selected set and closes.
	void Apply()
	{
		ASSERT_EQ(Click(kApply), "");
		EXPECT_EQ(hosttest::FindDialog(VELKIN_COMMAND_ID), nullptr) << "the manager stays open after apply";
	}

	// Picks a set, sets options and applies, in one go.
	void Build(const std::string& folder, const std::vector<std::pair<Int32, std::string>>& options = {})
	{
		Pick(folder);
		for (const auto& [id, value] : options)
			Option(id, value);
		Apply();
	}

	static BaseDocument* Doc() { return GetActiveDocument(); }

	// The dumped set null that stands first in the document.
	static ojson FirstSet() { return NodeNamed(Dump(Doc())["objects"], "sIBL_Set"); }

	static Int32 IndexOf(const std::string& folder)
	{
		for (Int32 i = 0; i < static_cast<Int32>(PresetLibrary::presets.GetCount()); ++i)
		{
			if (PresetLibrary::presets[i].iblFile.GetString().GetUtf8() == folder + ".ibl")
				return i;
		}
		return -1;
	}

private:
	bool _added = false;
};
}  // namespace scenetest
