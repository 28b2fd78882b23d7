// The manager's options and their gadgets: both copies between ManagerSettings and the option
// gadgets, the enable states that follow the render engine, and the option gadgets that store
// their value as soon as the user changes them.
#include <cfloat>
#include <string>
#include <vector>

#include "hosttest/gui.h"
#include "hosttest/plugin.h"
#include "sibl.h"
#include "support/manager_fixture.h"
#include "testutil.h"

namespace
{
// Pairs a check box's gadget id with a pointer to its Bool member of ManagerSettings, so one loop
// reads or writes any flag through s.*row.field and labels a failure with name.
struct FlagRow
{
	Int32 gadget;
	Bool ManagerSettings::*field;
	const char* name;
};

// Every check box of the options, with its field.
const FlagRow kCheckBoxes[] = {
	{10031, &ManagerSettings::createBackground, "createBackground"},
	{10032, &ManagerSettings::createLighting, "createLighting"},
	{10033, &ManagerSettings::createReflection, "createReflection"},
	{10034, &ManagerSettings::createSun, "createSun"},
	{10067, &ManagerSettings::takeSunFromLights, "takeSunFromLights"},
	{10035, &ManagerSettings::createLights, "createLights"},
	{10038, &ManagerSettings::rotateToNorth, "rotateToNorth"},
	{10030, &ManagerSettings::enableGI, "enableGI"},
	{10039, &ManagerSettings::removeOldSets, "removeOldSets"},
	{10037, &ManagerSettings::switchOffLights, "switchOffLights"},
	{10068, &ManagerSettings::useSpheres, "useSpheres"},
	{10074, &ManagerSettings::savePrefsOnClose, "savePrefsOnClose"},
	{10006, &ManagerSettings::allCollections, "allCollections"},
	{10072, &ManagerSettings::confirmClear, "confirmClear"},
	{10062, &ManagerSettings::rememberCollection, "rememberCollection"},
};

// The same pairing for the Float64 options, with the expected gadget layout; value differs from
// the default so that a copy that leaves the field alone cannot pass.
struct NumberRow
{
	Int32 gadget;
	Float64 ManagerSettings::*field;
	const char* name;
	double value;  // a value other than the default
	bool meter;    // a distance field (SetMeter, step 1) rather than a number field (step 0.1)
};

// sphereRadius is the only distance field, so it alone expects step 1 and skips the format check;
// the other three expect step 0.1 and FORMAT_FLOAT.
const NumberRow kNumbers[] = {
	{10069, &ManagerSettings::sphereRadius, "sphereRadius", 250.5, true},
	{10070, &ManagerSettings::lightsmithScale, "lightsmithScale", 75.5, false},
	{10048, &ManagerSettings::redshiftSunSetting, "redshiftSunSetting", 0.3, false},
	{10077, &ManagerSettings::redshiftLightSetting, "redshiftLightSetting", 1.7, false},
};

// The gadgets whose enable state follows the render engine.
const Int32 kEngineGadgets[] = {10048, 10077, 10068, 10069, 10030, 10034, 10035, 10036, 10037, 10039};

// One scenario for UpdateRendererGadgets: the engine passed, the useSpheres setting and the state
// gadget 10069 has beforehand, then the expected enable state of each kEngineGadgets entry and
// whether check box 10034 ends checked.
struct EngineRow
{
	Int32 engine;
	bool useSpheres;
	bool radiusBefore;  // the radius field's state before the update
	std::vector<bool> enabled;  // per kEngineGadgets, after the update
	bool sunSetOn;
};

// On engine 0 the radius field 10069 ends enabled when spheres are on and otherwise keeps its
// earlier state (rows two and three differ only there). Engine 1 enables 10048 and 10077 and
// disables 10068 and 10069 whatever the spheres option is. For 2 and -1 every gadget stays as the
// loop left it, disabled, and 10034 stays unchecked.
const EngineRow kEngineRows[] = {
	//       10048  10077  10068  10069  10030 10034 10035 10036 10037 10039
	{0, true, false, {false, false, true, true, true, true, true, true, true, true}, true},
	{0, false, false, {false, false, true, false, true, true, true, true, true, true}, true},
	{0, false, true, {false, false, true, true, true, true, true, true, true, true}, true},
	{1, true, true, {true, true, false, false, true, true, true, true, true, true}, true},
	{1, false, true, {true, true, false, false, true, true, true, true, true, true}, true},
	// Any other engine changes nothing.
	{2, true, false, {false, false, false, false, false, false, false, false, false, false}, false},
	{-1, true, false, {false, false, false, false, false, false, false, false, false, false}, false},
};

// The manager open without Redshift, or with it when the host has it.
class SettingsTest : public managertest::ManagerFixture
{
protected:
	// The plugin is registered before Open, so it is already in place when the dialog opens.
	void SetUp() override
	{
		ManagerFixture::SetUp();
		if (WithRedshift())
			hosttest::RegisterHostPlugin(1036219, PLUGINTYPE::VIDEOPOST, "Redshift");
		Open();
	}
	// Refused gadget calls are checked before the base teardown closes the dialog and resets the
	// preset library.
	void TearDown() override
	{
		EXPECT_THAT(hosttest::RefusedGadgetCalls(), testing::IsEmpty());
		ManagerFixture::TearDown();
	}
	// Read in SetUp rather than in the constructor, so the override of SettingsWithRedshiftTest
	// takes effect.
	virtual bool WithRedshift() const { return false; }
};

// The same fixture, but with the Redshift host plugin registered before the manager opens.
class SettingsWithRedshiftTest : public SettingsTest
{
protected:
	bool WithRedshift() const override { return true; }
};
}  // namespace

// Every flag is inverted from its current value and every number gets a non-default value, so each
// gadget must show the settings, not its defaults.
TEST_F(SettingsTest, WriteShowsEveryFieldInItsGadget)
{
	ManagerSettings& s = manager.settings;
	for (const FlagRow& row : kCheckBoxes)
		s.*row.field = !(s.*row.field);
	for (const NumberRow& row : kNumbers)
		s.*row.field = row.value;
	// Each non-default choice maps to a gadget value: lightType 1 to 10036, preview size 7004 to
	// 10071, and the two filter flags to kInNames (10052) in kSearchIn and kMatchAll (10056) in
	// kMatch.
	s.lightType = 1;
	s.backgroundPreviewSize = 7004;
	s.filterByName = true;
	s.filterMatchAll = true;

	manager.WriteSettingsToGadgets();

	for (const FlagRow& row : kCheckBoxes)
		EXPECT_EQ(Gadget(row.gadget).value.GetBool(), s.*row.field) << row.name;
	// Besides the value, each number gadget must have range 0 to DBL_MAX and the step that its
	// kind calls for.
	for (const NumberRow& row : kNumbers)
	{
		const hosttest::GadgetInfo g = Gadget(row.gadget);
		EXPECT_DOUBLE_EQ(g.value.GetFloat(), row.value) << row.name;
		EXPECT_EQ(g.meter, row.meter) << row.name;
		EXPECT_DOUBLE_EQ(g.min, 0.0) << row.name;
		EXPECT_DOUBLE_EQ(g.max, DBL_MAX) << row.name;
		EXPECT_DOUBLE_EQ(g.step, row.meter ? 1.0 : 0.1) << row.name;
		if (!row.meter)
		{
			EXPECT_EQ(g.format, FORMAT_FLOAT) << row.name;
		}
	}
	EXPECT_EQ(Gadget(10036).value.GetInt32(), 1);
	EXPECT_EQ(Gadget(10071).value.GetInt32(), 7004);
	// renderEngine was not touched, so the engine drop-down 10040 shows 0.
	EXPECT_EQ(Gadget(10040).value.GetInt32(), 0);
	EXPECT_EQ(Gadget(10050).value.GetInt32(), 10052);
	EXPECT_EQ(Gadget(10054).value.GetInt32(), 10056);

	// A second write with both filter flags false checks the other choice of each radio group:
	// kInComments (10051) and kMatchAny (10055).
	s.filterByName = false;
	s.filterMatchAll = false;
	manager.WriteSettingsToGadgets();
	EXPECT_EQ(Gadget(10050).value.GetInt32(), 10051);
	EXPECT_EQ(Gadget(10054).value.GetInt32(), 10055);
}

// Every gadget is given a value first; then a single ReadSettingsFromGadgets must copy them all
// into the settings.
TEST_F(SettingsTest, ReadTakesEveryFieldFromItsGadget)
{
	const ManagerSettings defaults;
	for (const FlagRow& row : kCheckBoxes)
		ASSERT_EQ(hosttest::SetValueOnly(&manager, row.gadget, defaults.*row.field ? "false" : "true"), "") << row.name;
	for (const NumberRow& row : kNumbers)
	{
		manager.Enable(row.gadget, true);  // the user cannot type into a disabled field
		ASSERT_EQ(hosttest::SetValueOnly(&manager, row.gadget, std::to_string(row.value)), "") << row.name;
	}
	ASSERT_EQ(hosttest::SetValueOnly(&manager, 10036, "1"), "");
	ASSERT_EQ(hosttest::SetValueOnly(&manager, 10071, "7008"), "");
	ASSERT_EQ(hosttest::SetValueOnly(&manager, 10050, "10052"), "");
	ASSERT_EQ(hosttest::SetValueOnly(&manager, 10054, "10056"), "");

	// All the checks below depend on this one read.
	manager.ReadSettingsFromGadgets();

	const ManagerSettings& s = manager.settings;
	for (const FlagRow& row : kCheckBoxes)
		EXPECT_EQ(s.*row.field, !(defaults.*row.field)) << row.name;
	for (const NumberRow& row : kNumbers)
		EXPECT_DOUBLE_EQ(s.*row.field, row.value) << row.name;
	EXPECT_EQ(s.lightType, 1);
	EXPECT_EQ(s.backgroundPreviewSize, 7008);
	// The engine drop-down was never set, so the engine stays 0.
	EXPECT_EQ(s.renderEngine, 0);
	EXPECT_TRUE(s.filterByName);
	EXPECT_TRUE(s.filterMatchAll);
}

// Each row starts from the same state: every engine gadget disabled, the radius field as
// radiusBefore, the sun check box cleared and useSpheres from the row.
TEST_F(SettingsTest, EngineDecidesWhichOptionsAreEnabled)
{
	for (const EngineRow& row : kEngineRows)
	{
		for (Int32 id : kEngineGadgets)
			manager.Enable(id, false);
		manager.Enable(10069, row.radiusBefore);
		manager.SetBool(10034, false);
		manager.settings.useSpheres = row.useSpheres;

		manager.UpdateRendererGadgets(row.engine);

		// The index i matches kEngineGadgets to the row's enabled vector; the message names the
		// engine, the spheres option and the gadget.
		for (std::size_t i = 0; i < std::size(kEngineGadgets); ++i)
			EXPECT_EQ(Gadget(kEngineGadgets[i]).ownEnabled, row.enabled[i])
				<< "engine " << row.engine << " spheres " << row.useSpheres << " gadget " << kEngineGadgets[i];
		EXPECT_EQ(Gadget(10034).value.GetBool(), row.sunSetOn) << "engine " << row.engine;
		// Only the check box: the field waits for the next read.
		EXPECT_TRUE(manager.settings.createSun);
	}
}

// Set acts as the user's change, and no ReadSettingsFromGadgets follows, so each field must
// already hold the new value when the predicate runs.
TEST_F(SettingsTest, OptionGadgetsStoreTheirValueAtOnce)
{
	// stored is a captureless lambda, converted to a plain function pointer, that is true when the
	// field has the new value.
	struct Row
	{
		Int32 gadget;
		const char* value;
		bool (*stored)(const ManagerSettings&);
	};
	// 10068 turns spheres on before 10069 is typed into, and 10035 turns lights off only after
	// 10036 has been set, since each of those fields depends on its option's state (see the enable
	// checks below).
	const Row rows[] = {
		{10030, "false", [](const ManagerSettings& s) { return !s.enableGI; }},
		{10031, "false", [](const ManagerSettings& s) { return !s.createBackground; }},
		{10032, "false", [](const ManagerSettings& s) { return !s.createLighting; }},
		{10033, "false", [](const ManagerSettings& s) { return !s.createReflection; }},
		{10034, "false", [](const ManagerSettings& s) { return !s.createSun; }},
		{10036, "1", [](const ManagerSettings& s) { return s.lightType == 1; }},
		{10037, "false", [](const ManagerSettings& s) { return !s.switchOffLights; }},
		{10038, "false", [](const ManagerSettings& s) { return !s.rotateToNorth; }},
		{10039, "true", [](const ManagerSettings& s) { return s.removeOldSets; }},
		{10050, "10052", [](const ManagerSettings& s) { return s.filterByName; }},
		{10054, "10056", [](const ManagerSettings& s) { return s.filterMatchAll; }},
		{10062, "true", [](const ManagerSettings& s) { return s.rememberCollection; }},
		{10067, "false", [](const ManagerSettings& s) { return !s.takeSunFromLights; }},
		{10068, "true", [](const ManagerSettings& s) { return s.useSpheres; }},
		{10069, "1234", [](const ManagerSettings& s) { return s.sphereRadius == 1234.0; }},
		{10072, "false", [](const ManagerSettings& s) { return !s.confirmClear; }},
		{10035, "false", [](const ManagerSettings& s) { return !s.createLights; }},
	};
	for (const Row& row : rows)
	{
		ASSERT_EQ(Set(row.gadget, row.value), "") << row.gadget;
		EXPECT_TRUE(row.stored(manager.settings)) << row.gadget << " = " << row.value;
	}
	// Two of them change enable states as well.
	EXPECT_FALSE(Gadget(10036).ownEnabled) << "light type follows the lights option";
	EXPECT_TRUE(Gadget(10069).ownEnabled) << "radius follows the spheres option";

	// Fields that only a full read takes.
	const ManagerSettings defaults;
	// These gadgets do change, but their fields must keep the defaults until a full read.
	ASSERT_EQ(Set(10071, "7003"), "");
	ASSERT_EQ(Set(10074, "true"), "");
	ASSERT_EQ(Set(10070, "80"), "");
	EXPECT_EQ(manager.settings.backgroundPreviewSize, defaults.backgroundPreviewSize);
	EXPECT_EQ(manager.settings.savePrefsOnClose, defaults.savePrefsOnClose);
	EXPECT_EQ(manager.settings.lightsmithScale, defaults.lightsmithScale);
}

// The fixture registers no Redshift, so the manager must report it missing.
TEST_F(SettingsTest, RedshiftIsRefusedWhenItIsNotInstalled)
{
	ASSERT_FALSE(manager.redshiftInstalled);
	// The drop-down does not offer it; a stray value falls back without a message.
	const BaseContainer msg;
	// SetInt32 and a Command with an empty container imitate a value of 1 reaching the drop-down
	// without the user choosing it.
	manager.SetInt32(10040, 1);
	manager.Command(10040, msg);
	EXPECT_EQ(manager.settings.renderEngine, 0);
	EXPECT_EQ(Gadget(10040).value.GetInt32(), 0);
	EXPECT_TRUE(hosttest::Boxes().empty());
}

// Choosing engine 1 must give the same enable states as the engine 1 rows of kEngineRows;
// switching back to 0 restores 10068 but leaves 10069 disabled.
TEST_F(SettingsWithRedshiftTest, RedshiftChoiceFollowsTheEngineRules)
{
	ASSERT_TRUE(manager.redshiftInstalled);

	ASSERT_EQ(Set(10040, "1"), "");
	EXPECT_EQ(manager.settings.renderEngine, 1);
	EXPECT_TRUE(Gadget(10048).ownEnabled);
	EXPECT_TRUE(Gadget(10077).ownEnabled);
	EXPECT_FALSE(Gadget(10068).ownEnabled);
	EXPECT_FALSE(Gadget(10069).ownEnabled);

	ASSERT_EQ(Set(10040, "0"), "");
	EXPECT_EQ(manager.settings.renderEngine, 0);
	EXPECT_FALSE(Gadget(10048).ownEnabled);
	EXPECT_TRUE(Gadget(10068).ownEnabled);
	EXPECT_FALSE(Gadget(10069).ownEnabled) << "spheres are off";
}
