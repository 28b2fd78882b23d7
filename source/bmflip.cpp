// The Bitmap Transform shader (see bmflip.h): its data class BitmapFlip and its registration.
#include "bmflip.h"

namespace
{
const String SHADER_NAME = "Bitmap Transform"_s;
const String SHADER_DESCRIPTION = "Xbmflip"_s;

// The shader linked at BMFLIP_SHADER of settings, resolved in doc; nullptr when the link is empty
// or leads to something that is not a shader.
BaseShader* LinkedShader(const BaseContainer& settings, const BaseDocument* doc)
{
	return static_cast<BaseShader*>(settings.GetLink(BMFLIP_SHADER, doc, Xbase));
}
}  // namespace

NodeData* BitmapFlip::Alloc()
{
	return NewObjClear(BitmapFlip);
}

BitmapFlip::~BitmapFlip() = default;

Bool BitmapFlip::Init(GeListNode* /*node*/)
{
	child = nullptr;
	flipU = false;
	flipV = false;
	return true;
}

Bool BitmapFlip::Message(GeListNode* node, Int32 type, void* data)
{
	HandleInitialChannel(node, BMFLIP_SHADER, type, data);
	const BaseContainer* settings = static_cast<BaseShader*>(node)->GetDataInstance();
	HandleShaderMessage(node, LinkedShader(*settings, node->GetDocument()), type, data);
	return true;
}

INITRENDERRESULT BitmapFlip::InitRender(BaseShader* sh, const InitRenderStruct& irs)
{
	const BaseContainer* settings = sh->GetDataInstance();
	flipU = settings->GetBool(BMFLIP_FLIPU, false);
	flipV = settings->GetBool(BMFLIP_FLIPV, false);
	child = LinkedShader(*settings, irs.doc);
	if (child == nullptr)
		return INITRENDERRESULT::OK;
	return child->InitRender(irs);
}

void BitmapFlip::FreeRender(BaseShader* /*sh*/)
{
	if (child != nullptr)
		child->FreeRender();
	child = nullptr;
}

Vector BitmapFlip::Output(BaseShader* /*sh*/, ChannelData* cd)
{
	if (child == nullptr)
		return Vector(0.0);
	const Vector position = cd->p;
	if (flipU)
		cd->p.x = 1.0 - cd->p.x;
	if (flipV)
		cd->p.y = 1.0 - cd->p.y;
	const Vector colour = child->Sample(cd);
	cd->p = position;
	return colour;
}

SHADERINFO BitmapFlip::GetRenderInfo(BaseShader* /*sh*/)
{
	return SHADERINFO::BUMP_SUPPORT;
}

Bool RegisterBitmapTransform()
{
	const String name = GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + SHADER_NAME;
	return RegisterShaderPlugin(ID_BITMAPTRANSFORM, name, 0, BitmapFlip::Alloc, SHADER_DESCRIPTION, 0);
}
