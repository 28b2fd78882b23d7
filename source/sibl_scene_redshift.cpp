// The Redshift builder: one build of the selected set for Redshift, in one undo group of the
// active document. It shares the standard builder's preparation, frame and north turn; in place
// of sky objects with materials it makes Redshift dome lights that carry the image paths, in place
// of the global illumination post it sets Redshift's own switch, and its sun and lights are
// Redshift light objects placed as the standard ones are.
#include <utility>

#include "sibl.h"

namespace
{
const String REDSHIFT_ENGINE_NULL_NAME = "Using Redshift"_s;

// Domes face the way the set's images expect: turned half round.
constexpr Float64 DOME_HEADING = 3.141592653589793;
// Redshift's lights need far larger intensities than the set's multipliers: spots take this
// many times the multiplier, omnis twice as many.
constexpr Float64 SPOT_INTENSITY_SCALE = 500000.0;
constexpr Float64 OMNI_INTENSITY_SCALE = 1000000.0;

Bool SetParam(BaseObject* light, Int32 id, const GeData& value)
{
	return light->SetParameter(DescID(id), value, DESCFLAGS_SET::NONE);
}

// The values of one dome's row: background, lighting or reflection.
struct DomeValues
{
	const char* name;
	Int32 background;  // 12004
	Int32 p10009;
	Bool scaled;  // multiplier and gamma are written
	Float64 lightingSwitches;  // 10005, 10007, 10028, 10029, 10031, 10035
	Float64 reflection;  // 10034
};

const DomeValues* DomeValuesOf(Int32 kind)
{
	static const DomeValues background{SceneNames::BACKGROUND_SKY, 1, 0, false, 0.0, 0.0};
	static const DomeValues lighting{SceneNames::LIGHTING_SKY, 0, 1, true, 1.0, 0.0};
	static const DomeValues reflection{SceneNames::REFLECTION_SKY, 0, 0, true, 0.0, 1.0};
	switch (kind)
	{
		case SkyKind::Background: return &background;
		case SkyKind::Lighting: return &lighting;
		case SkyKind::Reflection: return &reflection;
		default: return nullptr;
	}
}

// Writes intensity, colour and the two switches of a sun or light, in Redshift's order.
void SetLightValues(BaseObject* light, Float64 intensity, const Vector& color, Float64 setting)
{
	using namespace Redshift::LightParam;
	SetParam(light, INTENSITY, GeData(intensity));
	SetParam(light, COLOR, GeData(color));
	SetParam(light, P10009, GeData(Int32(1)));
	SetParam(light, P10011, GeData(setting));
}

// Inserts a new Redshift object under setNull after nameNull, with its undo entry.
void InsertNew(BaseDocument* doc, BaseObject* object, BaseObject* setNull, BaseObject* nameNull)
{
	doc->InsertObject(object, setNull, nameNull, false);
	doc->AddUndo(UNDOTYPE::NEWOBJ, object);
}
}  // namespace

Bool SIBLDialog::ApplyPresetRedshift()
{
	// Checked before anything else: any caller, not only the manager, learns why nothing happens.
	if (!redshiftInstalled)
	{
		MessageDialog("Redshift does not appear to be installed on this machine. The render engine has not been changed."_s);
		return false;
	}
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	BaseDocument* doc = GetActiveDocument();
	if (doc == nullptr)
		return false;

	StartPresetBuild(doc);
	const Bool result = SetupRedshiftRender(doc);
	PrepareSceneForPreset(doc, true);
	const PresetFrame frame = MakePresetFrame(doc, REDSHIFT_ENGINE_NULL_NAME);
	if (frame.setNull != nullptr)
	{
		if (preset->lightsmithCount == 0)
		{
			const std::pair<Int32, Bool> domes[] = {{SkyKind::Background, settings.createBackground},
				{SkyKind::Lighting, settings.createLighting}, {SkyKind::Reflection, settings.createReflection}};
			for (const auto& [kind, wanted] : domes)
			{
				if (wanted)
					MakeRedshiftDome(doc, frame.setNull, frame.nameNull, kind);
			}
		}
		if (settings.createSun && preset->hasSun)
			MakeRedshiftSun(doc, frame.setNull, frame.nameNull);
		if (preset->lightCount > 0 && settings.createLights)
			MakeRedshiftLights(doc, frame.setNull, frame.nameNull);
	}
	FinishPresetBuild(doc, frame);
	return result;
}

Bool SIBLDialog::SetupRedshiftRender(BaseDocument* doc)
{
	RenderData* renderData = doc->GetActiveRenderData();
	if (renderData == nullptr)
	{
		ApplicationOutput("Velkin: Error - could not obtain the active render data to set up Redshift."_s);
		return false;
	}
	// No message yet: the render data hears of its changes once, at the end.
	SelectRenderEngine(doc, renderData, Redshift::VIDEOPOST);

	BaseVideoPost* post = FindVideoPost(renderData, Redshift::VIDEOPOST);
	if (post != nullptr)
	{
		if (post->GetBit(BIT_VPDISABLED))
		{
			doc->AddUndo(UNDOTYPE::CHANGE, post);
			post->ToggleBit(BIT_VPDISABLED);
		}
	}
	else
	{
		post = BaseVideoPost::Alloc(Redshift::VIDEOPOST);
		if (post == nullptr)
			return true;
		renderData->InsertVideoPost(post, nullptr);
		doc->AddUndo(UNDOTYPE::NEWOBJ, post);
		EventAdd(EVENT::NONE);
	}

	doc->AddUndo(UNDOTYPE::CHANGE, post);
	post->SetParameter(DescID(Redshift::VIDEOPOST_GI), GeData(Int32(settings.enableGI ? 1 : 0)), DESCFLAGS_SET::NONE);
	renderData->Message(MSG_UPDATE);
	NotifyRenderDataChanged();
	return true;
}

Bool SIBLDialog::MakeRedshiftDome(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull, Int32 kind)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	BaseObject* dome = BaseObject::Alloc(Redshift::LIGHT);
	if (dome == nullptr)
		return false;
	using namespace Redshift::LightParam;
	SetParam(dome, TYPE, GeData(Redshift::LightType::DOME));

	// The path is written whether the file exists or not; an empty key leaves the folder alone.
	String path;
	if (kind == SkyKind::Background)
		path = (preset->folder + Filename(preset->bgfile)).GetString();
	else if (kind == SkyKind::Lighting)
		path = (preset->folder + Filename(preset->evfile)).GetString();
	else if (kind == SkyKind::Reflection)
		path = (preset->folder + Filename(preset->reffile)).GetString();
	GeData pathData;
	pathData.SetString(path);
	if (!dome->SetParameter(Redshift::DomeTexturePathId(), pathData, DESCFLAGS_SET::NONE))
	{
		ApplicationOutput("Failed to write Texture.Path component in RS DomeLight."_s);
		BaseObject::Free(dome);
		return false;
	}

	if (const DomeValues* values = DomeValuesOf(kind))
	{
		dome->SetName(String(values->name));
		SetParam(dome, DOME_BACKGROUND, GeData(values->background));
		SetParam(dome, P10009, GeData(values->p10009));
		if (values->scaled)
		{
			const Bool lighting = kind == SkyKind::Lighting;
			SetParam(dome, DOME_MULTIPLIER, GeData(lighting ? preset->evmulti : preset->refmulti));
			SetParam(dome, DOME_GAMMA, GeData(lighting ? preset->evgamma : preset->refgamma));
		}
		for (const Int32 id : {P10005, P10007, P10028, P10029, P10031, P10035})
			SetParam(dome, id, GeData(values->lightingSwitches));
		SetParam(dome, REFLECTION, GeData(values->reflection));
	}
	dome->SetRelRot(Vector(DOME_HEADING, 0.0, 0.0));
	InsertNew(doc, dome, setNull, nameNull);
	EventAdd(EVENT::NONE);
	return true;
}

Bool SIBLDialog::MakeRedshiftSun(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	BaseObject* sun = BaseObject::Alloc(Redshift::LIGHT);
	if (sun == nullptr)
		return false;
	sun->SetName(String(SceneNames::SUN));
	SetParam(sun, Redshift::LightParam::TYPE, GeData(Redshift::LightType::SUN));
	SetLightValues(sun, preset->sunmulti, preset->suncolor, settings.redshiftSunSetting);
	// Placed before it goes into the document, so its insertion is its only undo entry.
	const LightPlacement place = PlaceLight(preset->sunu, preset->sunv);
	sun->SetRelRot(Vector(place.heading, place.pitch, 0.0));
	sun->SetRelPos(place.position);
	InsertNew(doc, sun, setNull, nameNull);
	return true;
}

Bool SIBLDialog::MakeRedshiftLights(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull)
{
	const Bool spots = settings.lightType == 0;
	Bool made = false;
	for (Int32 i = 0;; ++i)
	{
		// Read anew before every entry.
		const Preset* preset = SelectedPreset();
		if (preset == nullptr || i >= preset->lightCount || i >= preset->lights.GetCount())
			break;
		const PresetLight& entry = preset->lights[i];
		BaseObject* light = BaseObject::Alloc(Redshift::LIGHT);
		if (light == nullptr)
			continue;
		light->SetName(entry.lightname);
		SetParam(light, Redshift::LightParam::TYPE, GeData(spots ? Redshift::LightType::SPOT : Redshift::LightType::POINT));
		SetLightValues(light, entry.lightmulti * (spots ? SPOT_INTENSITY_SCALE : OMNI_INTENSITY_SCALE), entry.lightcolor,
			settings.redshiftLightSetting);
		// Omnis shine every way: only their height depends on the entry.
		const LightPlacement place = PlaceLight(entry.lightu, entry.lightv);
		if (spots)
			light->SetRelRot(Vector(place.heading, place.pitch, 0.0));
		light->SetRelPos(place.position);
		light->Message(MSG_UPDATE);
		InsertNew(doc, light, setNull, nameNull);
		made = true;
	}
	return made;
}
