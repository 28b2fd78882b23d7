// Sun and lights of the standard build: the placement formulas to full precision, the parameters
// and their order, spots and omnis, the order under the set null, undo entries and failures.
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;
using hosttest::FaultKind;

// Adds helpers that read the first set's dumped children and replace the selected preset's lights.
class LightsTest : public SceneFixture
{
protected:
	static ojson Child(const std::string& name) { return NodeNamed(FirstSet()["children"], name); }

	// The selected set's lights replaced by these.
	void SetLights(const std::vector<PresetLight>& lights)
	{
		// If Allocate fails, ASSERT_TRUE returns from this helper with the preset unchanged.
		// lightCount is set only after every entry is copied.
		Preset& preset = Selected();
		ASSERT_TRUE(preset.lights.Allocate(static_cast<Int32>(lights.size())));
		for (std::size_t i = 0; i < lights.size(); ++i)
			preset.lights[static_cast<Int32>(i)] = lights[i];
		preset.lightCount = static_cast<Int32>(lights.size());
	}
};

// A fixture set with a sun and the lights "Rim" and "Key", as the tests below expect.
const char* const kThreeImages = "three_images_sun_two_lights";

// The Part's worked cases, its numbers as it prints them.
struct PlacementCase
{
	double u, v;
	double heading, pitch, height;
};

// Worked case for u 0.25, v 0.25: heading = π - (0.25 + 0.25)·2π = 0, pitch = -(π/2 - π·0.25) =
// -π/4, and height = -500·sin(-π/4) = 353.55. For u 0.75, heading = π - 2π = -π; for v 1, pitch =
// π/2 and height = -500.
const PlacementCase kPlacements[] = {
	{0.25, 0.25, 0.0, -0.7853981633974483, 353.5533905932737},
	{0.0, 0.0, 1.5707963267948966, -1.5707963267948966, 500.0},
	{0.75, 1.0, -3.141592653589793, 1.5707963267948966, -500.0},
	{0.0, 0.5, 1.5707963267948966, 0.0, 0.0},
};

// EXPECT_EQ compares doubles exactly, so PlaceLight must evaluate the same expressions in the same
// order.
TEST_F(LightsTest, PlacementFollowsTheFormulasToFullPrecision)
{
	for (const PlacementCase& c : kPlacements)
	{
		SCOPED_TRACE(testing::Message() << "u " << c.u << ", v " << c.v);
		const LightPlacement place = PlaceLight(c.u, c.v);
		EXPECT_EQ(place.heading, c.heading);
		EXPECT_EQ(place.pitch, c.pitch);
		EXPECT_EQ(place.position, Vector(0.0, c.height, 0.0));
	}
	// Any u, v: the Part's first forms, evaluated as written.
	for (const double u : {0.1, 0.33, 0.9})
		for (const double v : {0.05, 0.42, 0.77})
		{
			const LightPlacement place = PlaceLight(u, v);
			// The pitch is worked out first because the expected height is -500·sin(pitch).
			const double pitch = -(1.5707963267948966 - 3.141592653589793 * v);
			EXPECT_EQ(place.heading, 3.141592653589793 - (u + 0.25) * 6.283185307179586);
			EXPECT_EQ(place.pitch, pitch);
			EXPECT_EQ(place.position, Vector(0.0, -500.0 * std::sin(pitch), 0.0));
		}
}

// Each case gets a new active document. The dumped rotation is (heading, pitch, 0) and the
// position is (0, height, 0).
TEST_F(LightsTest, TheSunStandsWhereTheFormulasPutItInTheDump)
{
	for (const PlacementCase& c : kPlacements)
	{
		SCOPED_TRACE(testing::Message() << "u " << c.u << ", v " << c.v);
		hosttest::NewActiveDocument();
		Pick(kThreeImages);
		Selected().sunu = c.u;
		Selected().sunv = c.v;
		Apply();
		const ojson sun = Child("sIBL_Sun");
		EXPECT_EQ(sun["rot"], (ojson{c.heading, c.pitch, 0.0}));
		EXPECT_EQ(sun["pos"], (ojson{0.0, c.height, 0.0}));
		// The dump's text carries the Part's numbers digit for digit.
		EXPECT_NE(hosttest::SceneJson(Doc()).find("\"rot\":[" + ojson(c.heading).dump() + "," + ojson(c.pitch).dump() + ",0.0]"),
			std::string::npos);
	}
}

// The sun's parameters are written in the order type, shadow type, brightness, colour, and a
// colour outside 0..1 is kept. The sun also gets exactly one MSG_UPDATE.
TEST_F(LightsTest, TheSunIsADistantLightWithItsParametersInOrderAndThreeUndoEntries)
{
	Pick(kThreeImages);
	Selected().suncolor = Vector(1.2, 0.5, -0.1);
	Selected().sunmulti = 7.25;
	Apply();
	const ojson sun = Child("sIBL_Sun");
	EXPECT_EQ(sun["type"], Olight);
	EXPECT_EQ(ParamIds(sun), (std::vector<Int32>{LIGHT_TYPE, LIGHT_SHADOWTYPE, LIGHT_BRIGHTNESS, LIGHT_COLOR}));
	EXPECT_EQ(Param(sun, LIGHT_TYPE), (ojson{{"type", "Int32"}, {"value", 3}}));
	EXPECT_EQ(Param(sun, LIGHT_SHADOWTYPE), (ojson{{"type", "Int32"}, {"value", 2}}));
	EXPECT_EQ(Param(sun, LIGHT_BRIGHTNESS), (ojson{{"type", "Float"}, {"value", 7.25}}));
	EXPECT_EQ(Param(sun, LIGHT_COLOR), (ojson{{"type", "Vector"}, {"value", {1.2, 0.5, -0.1}}})) << "no clamp";
	// The sun's own entries are found by its NEWOBJ line in the first undo group; the next two
	// must be its CHANGE lines.
	const std::vector<std::string> entries = UndoLines(Doc())[0];
	const auto first = std::find(entries.begin(), entries.end(), "NEWOBJ 5102 sIBL_Sun");
	ASSERT_NE(first, entries.end());
	EXPECT_EQ(std::vector<std::string>(first, first + 3),
		(std::vector<std::string>{"NEWOBJ 5102 sIBL_Sun", "CHANGE 5102 sIBL_Sun", "CHANGE 5102 sIBL_Sun"}));
	EXPECT_EQ(hosttest::MessageCount(Doc()->SearchObject("sIBL_Sun"_s), MSG_UPDATE), 1);
}

// choice is the text set on the light-type field; rotated says whether the light gets a heading
// and pitch.
struct LightKindCase
{
	const char* choice;
	Int32 type;
	bool rotated;
};

TEST_F(LightsTest, SpotsAreTurnedTowardsTheCentreAndOmnisOnlyPlaced)
{
	const LightKindCase cases[] = {{"0", LIGHT_TYPE_SPOT, true}, {"1", LIGHT_TYPE_OMNI, false}};
	for (const LightKindCase& c : cases)
	{
		SCOPED_TRACE(c.choice);
		hosttest::NewActiveDocument();
		Pick(kThreeImages);
		// The third field is the brightness and the last two are u and v. A at 0.25, 0.25 lands
		// like the first placement case, and B with v 0 stands at height 500.
		SetLights({{"A", Vector(0.1, 0.2, 0.3), 2.5, 0.25, 0.25}, {"B", Vector(2.0, 1.0, 0.0), 0.0, 0.6, 0.0}});
		Option(kLightType, c.choice);
		Apply();
		const ojson a = Child("A");
		EXPECT_EQ(ParamIds(a), (std::vector<Int32>{LIGHT_TYPE, LIGHT_BRIGHTNESS, LIGHT_COLOR, LIGHT_SHADOWTYPE}));
		EXPECT_EQ(Param(a, LIGHT_TYPE)["value"], c.type);
		EXPECT_EQ(Param(a, LIGHT_BRIGHTNESS)["value"], 2.5);
		EXPECT_EQ(Param(a, LIGHT_COLOR)["value"], (ojson{0.1, 0.2, 0.3}));
		EXPECT_EQ(Param(a, LIGHT_SHADOWTYPE)["value"], 2);
		EXPECT_EQ(a["pos"], (ojson{0.0, 353.5533905932737, 0.0}));
		EXPECT_EQ(a["rot"], c.rotated ? (ojson{0.0, -0.7853981633974483, 0.0}) : (ojson{0.0, 0.0, 0.0}));
		const ojson b = Child("B");
		EXPECT_EQ(Param(b, LIGHT_COLOR)["value"], (ojson{2.0, 1.0, 0.0})) << "no clamp";
		EXPECT_EQ(b["pos"], (ojson{0.0, 500.0, 0.0}));
		const std::vector<std::string> entries = UndoLines(Doc())[0];
		const auto first = std::find(entries.begin(), entries.end(), "NEWOBJ 5102 A");
		ASSERT_NE(first, entries.end());
		// The spot's entries hold one more CHANGE line than the omni's, before the next light's
		// NEWOBJ.
		const std::vector<std::string> expected = c.rotated
			? std::vector<std::string>{"NEWOBJ 5102 A", "CHANGE 5102 A", "CHANGE 5102 A", "NEWOBJ 5102 B"}
			: std::vector<std::string>{"NEWOBJ 5102 A", "CHANGE 5102 A", "NEWOBJ 5102 B"};
		EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
	}
}

// Past the set's first three children, the lights stand in reverse list order ahead of the sun,
// and an empty name stays empty.
TEST_F(LightsTest, LightsStandNewestFirstAboveTheSunAndKeepTheirNamesAsGiven)
{
	Pick(kThreeImages);
	SetLights({{"first", Vector(), 1.0, 0.0, 0.0}, {"", Vector(), 1.0, 0.0, 0.0}, {"third", Vector(), 1.0, 0.0, 0.0}});
	Apply();
	const std::vector<std::string> children = NamesOf(FirstSet()["children"]);
	EXPECT_EQ(std::vector<std::string>(children.begin() + 3, children.begin() + 7),
		(std::vector<std::string>{"third", "", "first", "sIBL_Sun"}));
}

// Each case switches the listed options off. Afterwards the manager is reopened and the options
// set back to "true", so later cases start with them on, and the close must report nothing.
TEST_F(LightsTest, WithoutTheirOptionsOrASunNeitherIsMade)
{
	struct Case
	{
		const char* what;
		std::vector<std::pair<Int32, std::string>> options;
		bool hasSun;
		std::vector<std::string> lights;
	};
	// With hasSun false no sun is made even though the sun option is on.
	const Case cases[] = {
		{"sun option off", {{kSun, "false"}}, true, {"Rim", "Key"}},
		{"lights option off", {{kLights, "false"}}, true, {"sIBL_Sun"}},
		{"set without a sun", {}, false, {"Rim", "Key"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		Pick(kThreeImages);
		Selected().hasSun = c.hasSun;
		for (const auto& [id, value] : c.options)
			Option(id, value);
		Apply();
		std::vector<std::string> lights;
		const ojson set = FirstSet();
		for (const ojson& child : set["children"])
			if (child["type"] == Olight)
				lights.push_back(child["name"].get<std::string>());
		EXPECT_EQ(lights, c.lights);
		Open();
		for (const auto& [id, value] : c.options)
			Option(id, "true");
		ASSERT_EQ(hosttest::CloseDialog(&manager), "");
	}
}

// One failed object allocation makes MakeSun return false. MakeLights still returns true when only
// one of its two lights fails, and returns false when both fail. The set keeps the one light made
// ("Rim"), and nothing is written to the console.
TEST_F(LightsTest, ALightThatCannotBeAllocatedIsLeftOutAndTheOthersAreMade)
{
	Pick(kThreeImages);
	hosttest::FailNext(FaultKind::BaseObject);
	EXPECT_FALSE(manager.MakeSun(Doc(), nullptr, nullptr));
	BaseObject* set = AddObject(Doc(), Onull, "set");
	hosttest::FailNext(FaultKind::BaseObject);
	Doc()->StartUndo();
	EXPECT_TRUE(manager.MakeLights(Doc(), set, nullptr));
	hosttest::FailNext(FaultKind::BaseObject, 2);
	EXPECT_FALSE(manager.MakeLights(Doc(), set, nullptr));
	Doc()->EndUndo();
	EXPECT_EQ(NamesOf(Dump(Doc())["objects"][0]["children"]), std::vector<std::string>{"Rim"});
	EXPECT_EQ(testutil::Console(), std::vector<std::string>{});
}
}  // namespace
