// Builds saved as scene files and loaded again, as a user saves the scene a set made and opens it
// later: nodes of one name stand in more than one place (two sets' sky materials, two light cards'
// materials, shaders all named ""), and each link comes back to its own node through its "at".
#include <string>
#include <vector>

#include "hosttest/scene.h"
#include "support/scene_fixture.h"
#include "testutil.h"

namespace
{
using scenetest::ojson;

// The dump of the document without what a file does not keep (undo and refresh count).
ojson Content(BaseDocument* doc)
{
	ojson dump = scenetest::Dump(doc);
	dump.erase("undo");
	dump.erase("events");
	return dump;
}

// Every link in the dumped nodes below value: its place in the dump and its value.
void CollectLinks(const ojson& value, const std::string& place, std::vector<std::pair<std::string, ojson>>& links)
{
	if (value.is_object() && value.contains("type") && value["type"] == "Link")
		links.emplace_back(place, value["value"]);
	if (!value.is_structured())
		return;
	for (auto it = value.begin(); it != value.end(); ++it)
		CollectLinks(*it, place + "/" + (value.is_object() ? it.key() : std::to_string(&*it - &value[0])), links);
}

class SavedBuildsTest : public scenetest::SceneFixture
{
protected:
	std::string CollectionDir() const override { return _collection; }

	// Saves the active document and loads it again: the content is the same, and every link of it
	// has an "at" that names a node of the link's type and name.
	ojson SaveAndLoad()
	{
		const ojson before = Content(Doc());
		std::string error;
		EXPECT_TRUE(hosttest::SaveScene(Doc(), _dir.Path("build.c4d"), &error)) << error;
		EXPECT_TRUE(hosttest::LoadActiveScene(_dir.Path("build.c4d"), &error)) << error;
		const ojson after = Content(Doc());
		EXPECT_EQ(after, before);
		std::vector<std::pair<std::string, ojson>> links;
		CollectLinks(after, "", links);
		EXPECT_FALSE(links.empty());
		for (const auto& [place, link] : links)
		{
			SCOPED_TRACE(place);
			if (!link.contains("at"))
			{
				ADD_FAILURE() << "a link without \"at\"";
				continue;
			}
			const ojson& node = after.at(ojson::json_pointer(link["at"].get<std::string>()));
			EXPECT_EQ(node["type"], link["type"]);
			EXPECT_EQ(node["name"], link["name"]);
		}
		return after;
	}

	std::string _collection = scenetest::SceneSetsDir();
	testutil::TempDir _dir;
};

// The place of the node that a dumped link names, and that node.
const ojson& Linked(const ojson& scene, const ojson& link)
{
	return scene.at(ojson::json_pointer(link["value"]["at"].get<std::string>()));
}

TEST_F(SavedBuildsTest, TwoSetsKeepTheirOwnSkyMaterialsAndShaders)
{
	Build("three_images_sun_two_lights");
	Build("no_lighting_image", {{scenetest::kRemoveOldSets, "false"}});
	const ojson scene = SaveAndLoad();
	const ojson& objects = scene["objects"];
	ASSERT_EQ(scenetest::NamesOf(objects), (std::vector<std::string>{"sIBL_Set", "sIBL_Set"}));
	const std::vector<std::string> folders = {"no_lighting_image", "three_images_sun_two_lights"};
	int skies = 0;
	for (std::size_t set = 0; set < folders.size(); ++set)
	{
		const std::string folder = scenetest::SceneSetsDir() + "/" + folders[set] + "/";
		for (const ojson& sky : objects[set]["children"])
		{
			if (sky["type"] != Osky || sky["tags"].empty())
				continue;  // a sky whose set names no image has no material
			SCOPED_TRACE(folders[set] + " " + sky["name"].get<std::string>());
			++skies;
			// The sky's texture tag reaches a material whose shader shows the set's own image.
			ASSERT_EQ(sky["tags"].size(), 2u) << sky;
			const ojson& material = Linked(scene, scenetest::Param(sky["tags"][1], TEXTURETAG_MATERIAL));
			EXPECT_EQ(material["name"], sky["name"]);
			const ojson& shader = material["shaders"][0];
			const ojson file = scenetest::Param(shader, BITMAPSHADER_FILENAME);
			ASSERT_FALSE(file.is_null());
			EXPECT_EQ(file["value"].get<std::string>().rfind(folder, 0), 0u) << file;
			// The material's channel link reaches its own shader, not another set's of the same name.
			for (const Int32 channel : {8000, 8002})
			{
				const ojson link = scenetest::Param(material, channel);
				if (!link.is_null())
				{
					EXPECT_EQ(Linked(scene, link), shader) << channel;
				}
			}
		}
	}
	EXPECT_GE(skies, 5) << "each set has its skies";
}

TEST_F(SavedBuildsTest, TwoLightCardsKeepTheirOwnMaterials)
{
	_collection = testutil::FixtureDir() + "/lightsmith_sets";
	Build("two_cards");
	const ojson scene = SaveAndLoad();
	// The last entry's null first: the strip's card, then the softbox's; each with its frame.
	struct Expected
	{
		const char* object;
		const char* material;
		ojson colour;
	};
	const std::vector<std::vector<Expected>> nulls = {
		{{"frame", "sIBL LS frame", {0.0, 1.0, 0.0}}, {"strip", "sIBL LS illum.", {1.0, 0.0, 0.0}}},
		{{"frame", "sIBL LS frame", {0.0, 0.0, 1.0}}, {"softbox", "sIBL LS illum.", {1.0, 1.0, 0.0}}},
	};
	std::vector<ojson> found;
	for (const ojson& child : scene["objects"][0]["children"])
		if (child["name"] == "Lightsmith objects")
			found.push_back(child["children"]);
	ASSERT_EQ(found.size(), nulls.size());
	for (std::size_t n = 0; n < nulls.size(); ++n)
	{
		ASSERT_EQ(found[n].size(), nulls[n].size());
		for (std::size_t i = 0; i < nulls[n].size(); ++i)
		{
			const Expected& expected = nulls[n][i];
			const ojson& op = found[n][i];
			SCOPED_TRACE(std::to_string(n) + " " + expected.object);
			EXPECT_EQ(op["name"], expected.object);
			const ojson& material = Linked(scene, scenetest::Param(op["tags"][0], TEXTURETAG_MATERIAL));
			EXPECT_EQ(material["name"], expected.material);
			EXPECT_EQ(scenetest::Param(material, 2100)["value"], expected.colour);
		}
	}
}
}  // namespace
