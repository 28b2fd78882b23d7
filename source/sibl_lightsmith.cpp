// The Lightsmith objects of a set: light cards loaded from the set's scene files. For every entry
// a null "Lightsmith objects" goes under the set null, and the first object of the entry's card
// file and of its frame file moves under it, scaled, each with a material of its own: the standard
// materials made here, or Redshift's node materials (sibl_lightsmith_nodes.cpp). Both builders
// call this step after the lights, inside their undo group.
#include "sibl.h"

namespace
{
const String LIGHTSMITH_NULL_NAME = "Lightsmith objects"_s;

// Parameters of the host's nodes that its headers leave unnamed; the values are the host's.
constexpr Int32 MATERIAL_CARD_COLOR = 2100;         // Mmaterial, Vector: the card's or the frame's colour
constexpr Int32 MATERIAL_CARD_STRENGTH = 1112;      // Mmaterial, Float: the card's strength
constexpr Int32 MATERIAL_LUMINANCE_SHADER = 8002;   // Mmaterial, link to the luminance channel's shader
constexpr Int32 MATERIAL_ALPHA_SHADER = 8007;       // Mmaterial, link to the alpha channel's shader
constexpr Int32 BITMAPSHADER_CARD_SETTING = 2017;   // Xbitmap, Int32 2 on the card's image

// A bitmap shader on folder + file, the file stored only when it exists; nullptr when the shader
// cannot be allocated. Not yet in a material. linked tells whether the file was stored.
BaseShader* AllocCardShader(const Filename& folder, const String& file, Bool& linked)
{
	linked = false;
	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	if (shader == nullptr)
		return nullptr;
	const Filename path = folder + Filename(file);
	if (GeFExist(path, false))
	{
		shader->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, path);
		shader->Message(MSG_UPDATE);
		linked = true;
	}
	return shader;
}
}  // namespace

Bool SIBLDialog::MakeLightsmithObjects(BaseDocument* doc, BaseObject* parent, BaseObject* pred)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return false;
	for (Int32 i = 0; i < preset->lightsmithCount && i < preset->lightsmiths.GetCount(); ++i)
	{
		const LightsmithEntry& entry = preset->lightsmiths[i];
		BaseObject* null = BaseObject::Alloc(Onull);
		if (null == nullptr)
			continue;
		doc->InsertObject(null, parent, pred, false);
		null->SetName(LIGHTSMITH_NULL_NAME);

		// One half of the entry: the first object of the scene file, moved first under the null.
		// A file that yields no document, or one without objects, adds nothing.
		auto moveIn = [&](const String& file, Int32 kind) {
			const Filename path = preset->folder + Filename(file);
			if (!path.IsPopulated())
				return;
			BaseDocument* loaded = LoadDocument(path, SCENEFILTER::OBJECTS, nullptr);
			if (loaded == nullptr)
				return;
			if (BaseObject* object = loaded->GetFirstObject())
			{
				object->KillTag(Ttexture, 0);
				object->Remove();
				doc->InsertObject(object, null, nullptr, false);
				Filename name(file);
				name.ClearSuffix();
				object->SetName(name.GetFileString());
				const Float64 scale = settings.lightsmithScale * entry.lsmulti;
				object->SetRelScale(Vector(scale, scale, scale));
				// Any other engine, or Redshift chosen but not installed: no material. A node material
				// that fails leaves nothing behind, so its error is released unread.
				if (settings.renderEngine == 0)
					MakeLightsmithMaterial(doc, object, kind, CopyLightsmithEntry(entry));
				else if (settings.renderEngine == 1 && redshiftInstalled)
					static_cast<void>(MakeRedshiftLightsmithMaterial(doc, object, kind, CopyLightsmithEntry(entry)));
				object->Message(MSG_UPDATE);
			}
			KillDocument(loaded);
		};
		moveIn(entry.lsobjectfile, LightsmithMaterialKind::Illumination);
		moveIn(entry.lsframefile, LightsmithMaterialKind::Frame);
		EventAdd(EVENT::NONE);
	}
	return false;
}

void SIBLDialog::MakeLightsmithMaterial(BaseDocument* doc, BaseObject* object, Int32 kind, LightsmithEntry entry)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return;
	Material* material = Material::Alloc();
	if (material == nullptr)
		return;
	BaseContainer* data = material->GetDataInstance();
	if (kind == LightsmithMaterialKind::Illumination)
	{
		material->SetName(String(SceneNames::LIGHTSMITH_ILLUMINATION));
		const Bool masked = entry.lsmaskfile.IsPopulated();
		material->SetChannelState(CHANNEL_COLOR, true);
		material->SetChannelState(CHANNEL_LUMINANCE, true);
		material->SetChannelState(CHANNEL_SPECULAR, false);
		if (masked)
			material->SetChannelState(CHANNEL_ALPHA, true);

		Bool linked = false;
		BaseShader* image = AllocCardShader(preset->folder, entry.lsfile, linked);
		if (linked)
		{
			image->GetDataInstance()->SetInt32(BITMAPSHADER_CARD_SETTING, 2);
			data->SetLink(MATERIAL_LUMINANCE_SHADER, image);
		}
		BaseShader* mask = masked ? AllocCardShader(preset->folder, entry.lsmaskfile, linked) : nullptr;
		if (mask != nullptr && linked)
			data->SetLink(MATERIAL_ALPHA_SHADER, mask);

		data->SetVector(MATERIAL_CARD_COLOR, entry.lscolor);
		data->SetFloat(MATERIAL_CARD_STRENGTH, entry.lsmulti);
		// A shader whose file is missing stays in the material, without file and link.
		if (image != nullptr)
			material->InsertShader(image, nullptr);
		if (mask != nullptr)
			material->InsertShader(mask, nullptr);
	}
	else
	{
		material->SetName(String(SceneNames::LIGHTSMITH_FRAME));
		material->SetChannelState(CHANNEL_COLOR, true);
		material->SetChannelState(CHANNEL_SPECULAR, true);
		material->SetChannelState(CHANNEL_LUMINANCE, false);
		data->SetVector(MATERIAL_CARD_COLOR, entry.lsframecolor);
	}
	material->Message(MSG_UPDATE);
	BindLightsmithMaterial(doc, object, material);
}
