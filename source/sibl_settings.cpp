// The manager's options and their gadgets: the two copies between ManagerSettings and the option
// gadgets, and the enable states that follow the render engine.
#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
// Each kind picks the gadget calls and the settings field used: check boxes and both radio groups
// read the Bool member, drop-downs the Int32 member, Distance and Number the Float64 member.
enum class OptionKind
{
	CheckBox,
	DropDown,
	SearchInRadio,  // 10050: comments (10051) or names (10052)
	MatchRadio,     // 10054: any (10055) or all (10056) keywords
	Distance,
	Number
};

// Ties one option gadget to its ManagerSettings field; only the member pointer that matches kind
// is read, so an entry must set that one and may leave the others null.
struct OptionGadget
{
	Int32 id;
	OptionKind kind;
	Bool ManagerSettings::*flag = nullptr;
	Int32 ManagerSettings::*choice = nullptr;
	Float64 ManagerSettings::*number = nullptr;
};

// Both copies walk the options in this order.
const OptionGadget OPTION_GADGETS[] = {
	{IDC_CREATE_BACKGROUND, OptionKind::CheckBox, &ManagerSettings::createBackground},
	{IDC_CREATE_LIGHTING, OptionKind::CheckBox, &ManagerSettings::createLighting},
	{IDC_CREATE_REFLECTION, OptionKind::CheckBox, &ManagerSettings::createReflection},
	{IDC_CREATE_SUN, OptionKind::CheckBox, &ManagerSettings::createSun},
	{IDC_SUN_FROM_LIGHTS, OptionKind::CheckBox, &ManagerSettings::takeSunFromLights},
	{IDC_CREATE_LIGHTS, OptionKind::CheckBox, &ManagerSettings::createLights},
	{IDC_LIGHT_TYPE, OptionKind::DropDown, nullptr, &ManagerSettings::lightType},
	{IDC_RENDER_ENGINE, OptionKind::DropDown, nullptr, &ManagerSettings::renderEngine},
	{IDC_ROTATE_TO_NORTH, OptionKind::CheckBox, &ManagerSettings::rotateToNorth},
	{IDC_ENABLE_GI, OptionKind::CheckBox, &ManagerSettings::enableGI},
	{IDC_REMOVE_OLD_SETS, OptionKind::CheckBox, &ManagerSettings::removeOldSets},
	{IDC_SWITCH_OFF_LIGHTS, OptionKind::CheckBox, &ManagerSettings::switchOffLights},
	{IDC_USE_SPHERES, OptionKind::CheckBox, &ManagerSettings::useSpheres},
	{IDC_SPHERE_RADIUS, OptionKind::Distance, nullptr, nullptr, &ManagerSettings::sphereRadius},
	{IDC_BG_PREVIEW_SIZE, OptionKind::DropDown, nullptr, &ManagerSettings::backgroundPreviewSize},
	{IDC_SAVE_ON_CLOSE, OptionKind::CheckBox, &ManagerSettings::savePrefsOnClose},
	{IDC_ALL_COLLECTIONS, OptionKind::CheckBox, &ManagerSettings::allCollections},
	{IDC_FILTER_SEARCH_IN, OptionKind::SearchInRadio, &ManagerSettings::filterByName},
	{IDC_FILTER_MATCH, OptionKind::MatchRadio, &ManagerSettings::filterMatchAll},
	{IDC_CONFIRM_CLEAR, OptionKind::CheckBox, &ManagerSettings::confirmClear},
	{IDC_REMEMBER_COLLECTION, OptionKind::CheckBox, &ManagerSettings::rememberCollection},
	{IDC_LIGHTSMITH_SCALE, OptionKind::Number, nullptr, nullptr, &ManagerSettings::lightsmithScale},
	{IDC_REDSHIFT_SUN_SETTING, OptionKind::Number, nullptr, nullptr, &ManagerSettings::redshiftSunSetting},
	{IDC_REDSHIFT_LIGHT_SETTING, OptionKind::Number, nullptr, nullptr, &ManagerSettings::redshiftLightSetting},
};

// The upper limit of both float fields; their lower limit is 0.0, so negative values cannot be
// entered.
constexpr Float64 NUMBER_MAX = maxon::LIMIT<Float64>::MAX;
}  // namespace

// Copies every setting into its gadget, leaving the Bool of a radio group as the id of the chosen
// radio button: filterByName true selects IDC_FILTER_IN_NAMES, false selects
// IDC_FILTER_IN_COMMENTS.
void SIBLDialog::WriteSettingsToGadgets()
{
	for (const OptionGadget& option : OPTION_GADGETS)
	{
		switch (option.kind)
		{
			case OptionKind::CheckBox:
				SetBool(option.id, settings.*option.flag, false);
				break;
			case OptionKind::DropDown:
				// The full Int32 range is allowed, so the stored value is set on the drop-down as
				// it stands.
				SetInt32(option.id, settings.*option.choice, maxon::LIMIT<Int32>::MIN, maxon::LIMIT<Int32>::MAX, 1);
				break;
			case OptionKind::SearchInRadio:
				SetInt32(option.id, settings.*option.flag ? IDC_FILTER_IN_NAMES : IDC_FILTER_IN_COMMENTS);
				break;
			case OptionKind::MatchRadio:
				SetInt32(option.id, settings.*option.flag ? IDC_FILTER_MATCH_ALL : IDC_FILTER_MATCH_ANY);
				break;
			case OptionKind::Distance:
				// Distances are shown in the document's length unit with a step of 1.0, plain
				// numbers with a step of 0.1.
				SetMeter(option.id, settings.*option.number, 0.0, NUMBER_MAX, 1.0, false);
				break;
			case OptionKind::Number:
				SetFloat(option.id, settings.*option.number, 0.0, NUMBER_MAX, 0.1, FORMAT_FLOAT, 0.0, 0.0, false, false);
				break;
		}
	}
}

// The reverse of WriteSettingsToGadgets, writing each gadget's state back into settings in the
// same table order.
void SIBLDialog::ReadSettingsFromGadgets()
{
	for (const OptionGadget& option : OPTION_GADGETS)
	{
		switch (option.kind)
		{
			case OptionKind::CheckBox:
				GetBool(option.id, settings.*option.flag);
				break;
			case OptionKind::DropDown:
				GetInt32(option.id, settings.*option.choice);
				break;
			case OptionKind::SearchInRadio:
			{
				// Seeded with the id the current flag maps to, so a read that leaves value
				// untouched keeps the flag as it was.
				Int32 value = settings.*option.flag ? IDC_FILTER_IN_NAMES : IDC_FILTER_IN_COMMENTS;
				GetInt32(option.id, value);
				// Any id other than the comments button counts as names, so an unexpected id such
				// as 10053 sets filterByName.
				settings.*option.flag = value != IDC_FILTER_IN_COMMENTS;
				break;
			}
			case OptionKind::MatchRadio:
			{
				Int32 value = settings.*option.flag ? IDC_FILTER_MATCH_ALL : IDC_FILTER_MATCH_ANY;
				GetInt32(option.id, value);
				// Here only the exact match-all id sets the flag; any other id, 10053 included,
				// means match any.
				settings.*option.flag = value == IDC_FILTER_MATCH_ALL;
				break;
			}
			case OptionKind::Distance:
			// Both float kinds are read the same way; only their display differs.
			case OptionKind::Number:
				GetFloat(option.id, settings.*option.number);
				break;
		}
	}
}

// engine follows the render engine drop-down's values, 0 standard and 1 Redshift; any other value
// changes no gadget.
void SIBLDialog::UpdateRendererGadgets(Int32 engine)
{
	if (engine != 0 && engine != 1)
		return;
	const Bool redshift = engine == 1;

	Enable(IDC_REDSHIFT_SUN_SETTING, redshift);
	Enable(IDC_REDSHIFT_LIGHT_SETTING, redshift);
	// Spheres are offered only with the standard renderer.
	Enable(IDC_USE_SPHERES, !redshift);
	// The standard renderer leaves the radius field alone while spheres are off: the spheres
	// option and the preferences load decide it then.
	if (redshift)
		Enable(IDC_SPHERE_RADIUS, false);
	else if (settings.useSpheres)
		Enable(IDC_SPHERE_RADIUS, true);
	// These gadgets are enabled for both engines.
	Enable(IDC_ENABLE_GI, true);
	Enable(IDC_CREATE_SUN, true);
	// Create sun ends up checked for either engine: here for the standard renderer, and after the
	// other gadgets for Redshift.
	if (!redshift)
		SetBool(IDC_CREATE_SUN, true);
	Enable(IDC_CREATE_LIGHTS, true);
	Enable(IDC_LIGHT_TYPE, true);
	Enable(IDC_SWITCH_OFF_LIGHTS, true);
	Enable(IDC_REMOVE_OLD_SETS, true);
	if (redshift)
		SetBool(IDC_CREATE_SUN, true);
}
