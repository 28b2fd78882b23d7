// The last step of both Lightsmith material builders, the standard and the Redshift one: the
// finished material goes into the document and onto its object.
#include "sibl.h"

void BindLightsmithMaterial(BaseDocument* doc, BaseObject* object, BaseMaterial* material)
{
	doc->InsertMaterial(material, nullptr, false);
	doc->AddUndo(UNDOTYPE::NEWOBJ, material);
	material->Update(true, true);

	TextureTag* tag = TextureTag::Alloc();
	if (tag == nullptr)
		return;
	tag->SetMaterial(material);
	tag->SetParameter(DescID(TEXTURETAG_PROJECTION), GeData(Int32(TEXTURETAG_PROJECTION_UVW)), DESCFLAGS_SET::NONE);
	doc->AddUndo(UNDOTYPE::CHANGE, object);
	object->InsertTag(tag, nullptr);
	object->Message(MSG_UPDATE);
}
