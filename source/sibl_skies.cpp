// The skies of a standard build: one sky object (or a large sphere) per image of the set
// (background, lighting, reflection), each with a standard material holding a bitmap shader on
// the image, a spherical texture tag and a compositing tag whose switches follow the image's role.
#include "sibl.h"

namespace
{
// Parameters of the host's nodes that its headers leave unnamed; the values are the host's.
constexpr Int32 PHONGTAG_SKY_SWITCH = 1001;       // Tphong, Int32 1 on the background sphere
constexpr Int32 SPHERE_REFLECTION_SWITCH = 1113;  // Osphere, Int32 0 on the reflection sphere
constexpr Int32 TEXTURETAG_SKY_SETTING = 1014;    // Ttexture, Float -1.0
constexpr Int32 BITMAPSHADER_GAMMA = 2011;        // Xbitmap, Float
constexpr Int32 MATERIAL_COLOR_SHADER = 8000;     // Mmaterial, link to the colour channel's shader
constexpr Int32 MATERIAL_LUMINANCE_SHADER = 8002; // Mmaterial, link to the luminance channel's shader
constexpr Int32 MATERIAL_EDITOR_PREVIEW_SIZE = 500;  // Mmaterial, Int32

// What each role of sky takes from the options and the set, and the name of its object and material.
struct SkyRole
{
	Int32 kind;
	Bool ManagerSettings::*option;
	String Preset::*file;
	BaseObject* SkyObjects::*object;
	const char* name;
};

const SkyRole SKY_ROLES[] = {
	{SkyKind::Background, &ManagerSettings::createBackground, &Preset::bgfile, &SkyObjects::background,
		SceneNames::BACKGROUND_SKY},
	{SkyKind::Lighting, &ManagerSettings::createLighting, &Preset::evfile, &SkyObjects::lighting, SceneNames::LIGHTING_SKY},
	{SkyKind::Reflection, &ManagerSettings::createReflection, &Preset::reffile, &SkyObjects::reflection,
		SceneNames::REFLECTION_SKY},
};

// The background material's editor preview size (material parameter 500) for each entry of the
// manager's preview size drop-down; any other value gives 0, the host's default size.
struct PreviewSize
{
	Int32 entry;
	Int32 size;
};

const PreviewSize PREVIEW_SIZES[] = {
	{7000, 0},  // "Default"
	{7001, 6},  // "64 x 64"
	{7002, 7},  // "128 x 128"
	{7003, 8},  // "256 x 256"
	{7004, 9},  // "512 x 512"
	{7005, 10}, // "1024 x 1024"
	{7006, 11}, // "2048 x 2048"
	{7007, 12}, // "4096 x 4096"
	{7008, 13}, // "8192 x 8192"
};

Int32 PreviewSizeOf(Int32 entry)
{
	for (const PreviewSize& size : PREVIEW_SIZES)
	{
		if (size.entry == entry)
			return size.size;
	}
	return 0;
}

// The compositing tag's switches (Tcompositing parameters, by the host's ids) and the Int32 each
// role writes, in the order they are written; NOT_WRITTEN leaves the tag's default.
constexpr Int32 NOT_WRITTEN = -1;

struct CompositingSwitch
{
	Int32 id;
	Int32 background;
	Int32 lighting;
	Int32 reflection;
};

const CompositingSwitch COMPOSITING_SWITCHES[] = {
	{1000, 0, 0, 0},
	{1001, 0, 0, 0},
	{1002, 1, 0, 0},
	{1003, 1, 0, 1},
	{1017, 0, 1, 0},
	{1127, 1, 0, 0},
	{1128, 0, NOT_WRITTEN, 1},
	{1129, 1, NOT_WRITTEN, 0},
	{1142, 1, NOT_WRITTEN, 0},
};

Int32 SwitchValue(const CompositingSwitch& row, Int32 skyKind)
{
	switch (skyKind)
	{
		case SkyKind::Background:
			return row.background;
		case SkyKind::Lighting:
			return row.lighting;
		case SkyKind::Reflection:
			return row.reflection;
		default:
			return NOT_WRITTEN;
	}
}

void SetInt32Parameter(C4DAtom* node, Int32 id, Int32 value)
{
	node->SetParameter(DescID(id), GeData(value), DESCFLAGS_SET::NONE);
}

// A sky object, or a sphere with the chosen radius and its role's extras; nullptr when it cannot
// be allocated. Not yet in a document.
BaseObject* AllocSkyObject(const ManagerSettings& settings, Int32 skyKind)
{
	if (!settings.useSpheres)
		return BaseObject::Alloc(Osky);
	BaseObject* sphere = BaseObject::Alloc(Osphere);
	if (sphere == nullptr)
		return nullptr;
	sphere->SetParameter(DescID(PRIM_SPHERE_RAD), GeData(settings.sphereRadius), DESCFLAGS_SET::NONE);
	if (skyKind == SkyKind::Background)
	{
		if (BaseTag* phong = BaseTag::Alloc(Tphong))
		{
			SetInt32Parameter(phong, PHONGTAG_SKY_SWITCH, 1);
			sphere->InsertTag(phong, nullptr);
		}
	}
	else if (skyKind == SkyKind::Reflection)
	{
		SetInt32Parameter(sphere, SPHERE_REFLECTION_SWITCH, 0);
	}
	return sphere;
}

// Attaches tag first on sky, with the undo entry for the sky before it changes.
void AttachTag(BaseDocument* doc, BaseObject* sky, BaseTag* tag)
{
	doc->AddUndo(UNDOTYPE::CHANGE, sky);
	sky->InsertTag(tag, nullptr);
	sky->Message(MSG_UPDATE);
}
}  // namespace

SkyObjects SIBLDialog::MakeSkyObjects(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull)
{
	SkyObjects skies;
	const Preset* preset = SelectedPreset();
	if (preset == nullptr || preset->lightsmithCount != 0)
		return skies;
	for (const SkyRole& role : SKY_ROLES)
	{
		if (!(settings.*role.option))
			continue;
		BaseObject* sky = AllocSkyObject(settings, role.kind);
		if (sky == nullptr)
			continue;
		sky->SetName(String(role.name));
		doc->InsertObject(sky, setNull, nameNull, false);
		doc->AddUndo(UNDOTYPE::NEWOBJ, sky);
		skies.*role.object = sky;
	}
	return skies;
}

void SIBLDialog::MakeSkyMaterials(BaseDocument* doc, const SkyObjects& skies)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return;
	for (const SkyRole& role : SKY_ROLES)
	{
		const String& file = preset->*role.file;
		if (!(settings.*role.option) || file == ""_s)
			continue;
		BaseMaterial* material = MakeSkyMaterial(doc, file, String(role.name), role.kind);
		BaseObject* sky = skies.*role.object;
		if (sky == nullptr)
			continue;
		if (material != nullptr)
			AddTextureTag(doc, material, sky);
		AddCompositingTag(doc, sky, role.kind);
	}
}

BaseMaterial* SIBLDialog::MakeSkyMaterial(BaseDocument* doc, const String& file, const String& name, Int32 skyKind)
{
	const Preset* preset = SelectedPreset();
	if (preset == nullptr)
		return nullptr;
	Material* material = Material::Alloc();
	if (material == nullptr)
		return nullptr;
	material->SetName(name);
	const Bool lighting = skyKind == SkyKind::Lighting;
	material->SetChannelState(CHANNEL_COLOR, !lighting);
	material->SetChannelState(CHANNEL_LUMINANCE, lighting);
	material->SetChannelState(CHANNEL_SPECULAR, false);

	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	if (shader == nullptr)
	{
		Material::Free(material);
		return nullptr;
	}
	const Filename path = preset->folder + Filename(file);
	if (GeFExist(path, false))
		shader->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, path);

	BaseContainer* materialData = material->GetDataInstance();
	if (skyKind == SkyKind::Lighting || skyKind == SkyKind::Reflection)
		shader->GetDataInstance()->SetFloat(BITMAPSHADER_GAMMA, lighting ? preset->evgamma : preset->refgamma);
	shader->Message(MSG_UPDATE);
	materialData->SetLink(lighting ? MATERIAL_LUMINANCE_SHADER : MATERIAL_COLOR_SHADER, shader);
	if (skyKind == SkyKind::Background)
		SetInt32Parameter(material, MATERIAL_EDITOR_PREVIEW_SIZE, PreviewSizeOf(settings.backgroundPreviewSize));

	material->InsertShader(shader, nullptr);
	material->Message(MSG_UPDATE);
	doc->InsertMaterial(material, nullptr, false);
	doc->AddUndo(UNDOTYPE::NEWOBJ, material);
	material->Update(true, true);
	return material;
}

Bool SIBLDialog::AddTextureTag(BaseDocument* doc, BaseMaterial* material, BaseObject* sky)
{
	TextureTag* tag = TextureTag::Alloc();
	if (tag == nullptr)
		return false;
	tag->SetMaterial(material);
	SetInt32Parameter(tag, TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_SPHERICAL);
	tag->SetParameter(DescID(TEXTURETAG_SKY_SETTING), GeData(-1.0), DESCFLAGS_SET::NONE);
	AttachTag(doc, sky, tag);
	return true;
}

Bool SIBLDialog::AddCompositingTag(BaseDocument* doc, BaseObject* sky, Int32 skyKind)
{
	BaseTag* tag = BaseTag::Alloc(Tcompositing);
	if (tag == nullptr)
		return false;
	for (const CompositingSwitch& row : COMPOSITING_SWITCHES)
	{
		const Int32 value = SwitchValue(row, skyKind);
		if (value != NOT_WRITTEN)
			SetInt32Parameter(tag, row.id, value);
	}
	AttachTag(doc, sky, tag);
	return true;
}
