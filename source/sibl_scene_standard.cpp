// The standard builder: one build of the selected set for Cinema 4D's standard renderer, in one
// undo group of the active document. It selects the render engine, prepares the scene (lights
// off, earlier sets hidden or removed), makes the frame of nulls, then the skies, sky materials,
// sun, global illumination, lights and Lightsmith objects, and turns the set to its north.
// The start of a build (undo group opened), the frame, the scene's preparation, the light
// switch-off and the end of a build (Lightsmith objects, north turn, undo group closed) serve the
// Redshift builder as well.
#include <cmath>

#include "sibl.h"
#include "scene_walks.h"

namespace
{
const String STANDARD_ENGINE_NULL_NAME = "Using C4D standard renderer"_s;
const String WARNING_NULL_NAME = "Important! Do not rename any of these objects!!"_s;

constexpr Float64 PI = 3.141592653589793;
constexpr Float64 PI2 = 6.283185307179586;

// A null named name, inserted under parent (at the top of the document without one) as its
// first child, with its undo entry; nullptr when it cannot be allocated.
BaseObject* InsertNull(BaseDocument* doc, const String& name, BaseObject* parent)
{
	BaseObject* null = BaseObject::Alloc(Onull);
	if (null == nullptr)
		return nullptr;
	null->SetName(name);
	doc->InsertObject(null, parent, nullptr, false);
	doc->AddUndo(UNDOTYPE::NEWOBJ, null);
	return null;
}
}  // namespace

BaseVideoPost* FindVideoPost(RenderData* renderData, Int32 type)
{
	for (BaseVideoPost* post = renderData->GetFirstVideoPost(); post != nullptr; post = post->GetNext())
	{
		if (post->GetType() == type)
			return post;
	}
	return nullptr;
}

Bool SelectRenderEngine(BaseDocument* doc, RenderData* renderData, Int32 engine)
{
	BaseContainer data = renderData->GetData();
	if (data.GetInt32(RDATA_RENDERENGINE, RDATA_RENDERENGINE_STANDARD) == engine)
		return false;
	data.SetInt32(RDATA_RENDERENGINE, engine);
	doc->AddUndo(UNDOTYPE::CHANGE, renderData);
	renderData->SetData(data, true);
	return true;
}

Bool SIBLDialog::ApplyPresetStandard()
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	BaseDocument* doc = GetActiveDocument();
	if (doc == nullptr)
		return false;

	StartPresetBuild(doc);
	UseStandardRenderer(doc);
	PrepareSceneForPreset(doc, false);
	const PresetFrame frame = MakePresetFrame(doc, STANDARD_ENGINE_NULL_NAME);
	if (frame.setNull != nullptr)
	{
		SkyObjects skies;
		if (frame.nameNull != nullptr)
			skies = MakeSkyObjects(doc, frame.setNull, frame.nameNull);
		MakeSkyMaterials(doc, skies);
		if (settings.createSun && preset->hasSun)
			MakeSun(doc, frame.setNull, frame.nameNull);
		SetGlobalIllumination(doc, settings.enableGI);
		if (preset->lightCount > 0 && settings.createLights)
			MakeLights(doc, frame.setNull, frame.nameNull);
	}
	FinishPresetBuild(doc, frame);
	return true;
}

Bool SIBLDialog::UseStandardRenderer(BaseDocument* doc)
{
	RenderData* renderData = doc->GetActiveRenderData();
	if (renderData == nullptr)
		return true;
	if (!SelectRenderEngine(doc, renderData, RDATA_RENDERENGINE_STANDARD))
		return true;
	renderData->Message(MSG_UPDATE);
	NotifyRenderDataChanged();
	return true;
}

void SIBLDialog::SwitchOffLights(BaseDocument* doc, BaseObject* first, Bool redshift)
{
	const Int32 lightType = redshift ? Redshift::LIGHT : Olight;
	VisitObjects(first, [doc, lightType](BaseObject* object) {
		if (object->GetType() == lightType)
		{
			doc->AddUndo(UNDOTYPE::CHANGE, object);
			object->SetDeformMode(false);
		}
		return true;
	});
}

void SIBLDialog::SetGlobalIllumination(BaseDocument* doc, Bool on)
{
	RenderData* renderData = doc->GetActiveRenderData();
	if (renderData == nullptr)
	{
		ApplicationOutput("Velkin: Error - could not obtain the active render data to set up GI."_s);
		return;
	}
	if (BaseVideoPost* post = FindVideoPost(renderData, VPglobalillumination))
	{
		const Int32 bits = post->GetAllBits();
		const Int32 wanted = on ? bits & ~BIT_VPDISABLED : bits | BIT_VPDISABLED;
		if (wanted == bits)
			return;
		// The user's own setting changes: with its undo entry, undoing the build gives it back.
		doc->AddUndo(UNDOTYPE::CHANGE, post);
		post->SetAllBits(wanted);
		return;
	}
	if (!on)
		return;
	BaseVideoPost* post = BaseVideoPost::Alloc(VPglobalillumination);
	if (post == nullptr)
		return;
	renderData->InsertVideoPost(post, nullptr);
	doc->AddUndo(UNDOTYPE::NEWOBJ, post);
	renderData->Message(MSG_UPDATE);
}

void SIBLDialog::RotateToNorth(BaseDocument* doc, BaseObject* setNull)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr || preset->lightsmithCount > 0)
		return;
	const Float64 heading = (preset->north - 0.25) * PI2 - PI;
	doc->AddUndo(UNDOTYPE::CHANGE, setNull);
	setNull->SetRelRot(Vector(heading, 0.0, 0.0));
	setNull->Message(MSG_UPDATE);
}

void SIBLDialog::StartPresetBuild(BaseDocument* doc)
{
	// A preview that held up an earlier build may have finished since.
	previewWaitGaveUp = false;
	doc->StartUndo();
}

void SIBLDialog::PrepareSceneForPreset(BaseDocument* doc, Bool redshiftLights)
{
	// Lights of earlier sets are switched off too, before those sets are hidden or removed.
	if (settings.switchOffLights)
		SwitchOffLights(doc, doc->GetFirstObject(), redshiftLights);
	if (settings.removeOldSets)
		RemovePresetSets(doc);
	else
		HidePresetSets(doc, doc->GetFirstObject());
}

void SIBLDialog::FinishPresetBuild(BaseDocument* doc, const PresetFrame& frame)
{
	const Preset* preset = SelectedPreset();
	if (frame.setNull != nullptr && preset != nullptr)
	{
		if (preset->lightsmithCount > 0)
			MakeLightsmithObjects(doc, frame.setNull, frame.nameNull);
		if (settings.rotateToNorth)
			RotateToNorth(doc, frame.setNull);
	}
	doc->EndUndo();
	EventAdd(EVENT::NONE);
}

PresetFrame SIBLDialog::MakePresetFrame(BaseDocument* doc, const String& engineName)
{
	PresetFrame frame;
	frame.setNull = InsertNull(doc, String(SceneNames::SET), nullptr);
	if (frame.setNull == nullptr)
		return frame;
	const Preset* preset = SelectedPreset();
	frame.nameNull = InsertNull(doc, preset != nullptr ? preset->name : String(), frame.setNull);
	if (frame.nameNull == nullptr)
		return frame;
	// Each goes in first, so the set null reads warning, engine, name from the top.
	InsertNull(doc, engineName, frame.setNull);
	InsertNull(doc, WARNING_NULL_NAME, frame.setNull);
	return frame;
}
