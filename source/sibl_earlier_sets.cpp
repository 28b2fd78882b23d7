// Earlier sets in the scene: every null named "sIBL_Set" with everything below it, and the
// materials of the module's names. A build hides them (with undo entries) or removes them
// (without); the manager's clear command removes them on request.
#include "sibl.h"
#include "scene_walks.h"

namespace
{
// The materials a clear or a new build removes, in this order. The fourth name is only ever
// removed: no build of this module makes it.
const char* const PRESET_MATERIAL_NAMES[] = {
	SceneNames::BACKGROUND_SKY,
	SceneNames::LIGHTING_SKY,
	SceneNames::REFLECTION_SKY,
	"sIBL_Vray_editorBG",
	SceneNames::LIGHTSMITH_ILLUMINATION,
	SceneNames::LIGHTSMITH_FRAME,
};

const String CLEAR_QUESTION =
	"This will clear any sIBL preset(s) from the scene for the currently selected render engine. This option "
	"cannot be undone. \n\nAre you sure you want to proceed?"_s;

// Made once: the hiding walk compares the name of every object of the document with it.
const String SET_NAME(SceneNames::SET);

Bool IsPresetSet(const BaseObject* object)
{
	return object->GetName() == SET_NAME;
}

void TellRedshiftToUpdate(BaseDocument* doc)
{
	RenderData* renderData = doc->GetActiveRenderData();
	if (renderData == nullptr)
		return;
	if (BaseVideoPost* post = FindVideoPost(renderData, Redshift::VIDEOPOST))
		post->Message(MSG_UPDATE);
}
}  // namespace

void SIBLDialog::HidePresetSets(BaseDocument* doc, BaseObject* first)
{
	VisitObjects(first, [doc](BaseObject* object) {
		if (!IsPresetSet(object))
			return true;
		doc->AddUndo(UNDOTYPE::CHANGE, object);
		object->SetEditorMode(MODE_OFF);
		doc->AddUndo(UNDOTYPE::CHANGE, object);
		object->SetRenderMode(MODE_OFF);
		object->Message(MSG_UPDATE);
		return false;
	});
}

void SIBLDialog::RemovePresetSets(BaseDocument* doc)
{
	while (BaseObject* set = doc->SearchObject(SET_NAME))
	{
		set->Remove();
		while (BaseObject* child = set->GetDown())
			FreeObjectTree(doc, child, false);
		BaseObject::Free(set);
	}
	for (const char* name : PRESET_MATERIAL_NAMES)
	{
		const String materialName(name);
		while (BaseMaterial* material = doc->SearchMaterial(materialName))
		{
			material->Remove();
			BaseMaterial::Free(material);
		}
	}
}

void SIBLDialog::FreeObjectTree(BaseDocument* /*doc*/, BaseObject* object, Bool spareSiblings)
{
	ReleaseInFreeOrder(object, spareSiblings, [](BaseObject* node) {
		node->Remove();
		BaseObject::Free(node);
	});
}

void SIBLDialog::ClearSceneForRenderer(BaseDocument* doc, Int32 engine)
{
	if (engine != 0 && engine != 1)
		return;
	RemovePresetSets(doc);
	if (engine == 1 && redshiftInstalled)
		TellRedshiftToUpdate(doc);
}

void SIBLDialog::ClearPresetSetsCommand()
{
	BaseDocument* doc = GetActiveDocument();
	if (settings.confirmClear && !QuestionDialog(CLEAR_QUESTION))
		return;
	if (doc != nullptr)
		ClearSceneForRenderer(doc, settings.renderEngine);
	EventAdd(EVENT::NONE);
	Close();
}
