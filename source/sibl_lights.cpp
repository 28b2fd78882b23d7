// The sun and the lights of a standard build: host light objects under the set null, placed by
// their u, v in the set's images. The placement formulas serve the Redshift builder as well.
#include <cmath>

#include "sibl.h"

namespace
{
constexpr Float64 PI = 3.141592653589793;
constexpr Float64 PI05 = 1.5707963267948966;
constexpr Float64 PI2 = 6.283185307179586;
// Suns and lights stand on the set null's vertical axis, this far above it at the zenith.
constexpr Float64 LIGHT_DISTANCE = 500.0;
constexpr Int32 SHADOW_TYPE = 2;

void SetLightParameter(BaseObject* light, Int32 id, const GeData& value)
{
	light->SetParameter(DescID(id), value, DESCFLAGS_SET::NONE);
}

// Inserts light under setNull after nameNull (first without one), with its undo entry.
void InsertLight(BaseDocument* doc, BaseObject* light, BaseObject* setNull, BaseObject* nameNull)
{
	doc->InsertObject(light, setNull, nameNull, false);
	doc->AddUndo(UNDOTYPE::NEWOBJ, light);
}

void SetRotation(BaseDocument* doc, BaseObject* light, const LightPlacement& place)
{
	doc->AddUndo(UNDOTYPE::CHANGE, light);
	light->SetRelRot(Vector(place.heading, place.pitch, 0.0));
}

void SetPosition(BaseDocument* doc, BaseObject* light, const LightPlacement& place)
{
	doc->AddUndo(UNDOTYPE::CHANGE, light);
	light->SetRelPos(place.position);
}
}  // namespace

LightPlacement PlaceLight(Float64 u, Float64 v)
{
	LightPlacement place;
	// H = π − (u + 0.25)·2π and P = −(π/2 − π·v), height −500·sin P. The pitch and the height are
	// written so that they are the same numbers and a light at the horizon (v 0.5) gets 0 rather
	// than −0.
	place.heading = PI - (u + 0.25) * PI2;
	place.pitch = PI * v - PI05;
	place.position = Vector(0.0, 0.0 - LIGHT_DISTANCE * std::sin(place.pitch), 0.0);
	return place;
}

Bool SIBLDialog::MakeSun(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	BaseObject* sun = BaseObject::Alloc(Olight);
	if (sun == nullptr)
		return false;
	sun->SetName(String(SceneNames::SUN));
	SetLightParameter(sun, LIGHT_TYPE, GeData(Int32(LIGHT_TYPE_DISTANT)));
	SetLightParameter(sun, LIGHT_SHADOWTYPE, GeData(SHADOW_TYPE));
	SetLightParameter(sun, LIGHT_BRIGHTNESS, GeData(preset->sunmulti));
	SetLightParameter(sun, LIGHT_COLOR, GeData(preset->suncolor));
	InsertLight(doc, sun, setNull, nameNull);

	const LightPlacement place = PlaceLight(preset->sunu, preset->sunv);
	SetRotation(doc, sun, place);
	SetPosition(doc, sun, place);
	sun->Message(MSG_UPDATE);
	return true;
}

Bool SIBLDialog::MakeLights(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	const Bool spots = settings.lightType == 0;
	Bool made = false;
	for (Int32 i = 0; i < preset->lightCount && i < preset->lights.GetCount(); ++i)
	{
		const PresetLight& entry = preset->lights[i];
		BaseObject* light = BaseObject::Alloc(Olight);
		if (light == nullptr)
			continue;
		light->SetName(entry.lightname);
		SetLightParameter(light, LIGHT_TYPE, GeData(Int32(spots ? LIGHT_TYPE_SPOT : LIGHT_TYPE_OMNI)));
		SetLightParameter(light, LIGHT_BRIGHTNESS, GeData(entry.lightmulti));
		SetLightParameter(light, LIGHT_COLOR, GeData(entry.lightcolor));
		SetLightParameter(light, LIGHT_SHADOWTYPE, GeData(SHADOW_TYPE));
		InsertLight(doc, light, setNull, nameNull);

		// Omni lights shine every way: only their height depends on the entry.
		const LightPlacement place = PlaceLight(entry.lightu, entry.lightv);
		if (spots)
			SetRotation(doc, light, place);
		SetPosition(doc, light, place);
		light->Message(MSG_UPDATE);
		made = true;
	}
	return made;
}
