// The Bitmap Transform shader: a channel shader that renders its child shader with the texture
// coordinates mirrored in u, in v or in both. RegisterBitmapTransform makes it a surface shader of
// the host; the module's start does not call it, so the host has the shader only when a caller
// registers it on purpose.
#pragma once

#include "c4d.h"

// The shader's plug-in id.
inline constexpr Int32 ID_BITMAPTRANSFORM = 1025517;

// Its parameters, laid out by the description resource "Xbmflip" (res/description/Xbmflip.h
// names the same ids).
enum
{
	BMFLIP_SHADER = 1000,  // link to the child shader
	BMFLIP_FLIPU = 1010,   // Bool, mirror u
	BMFLIP_FLIPV = 1020    // Bool, mirror v
};

class BitmapFlip : public ShaderData
{
public:
	// One zero-filled BitmapFlip on the host's memory, constructed; nullptr when the memory cannot
	// be had. The host owns it.
	static NodeData* Alloc();

	~BitmapFlip() override;
	Bool Init(GeListNode* node) override;
	// Passes every message on to the shader linked at BMFLIP_SHADER.
	Bool Message(GeListNode* node, Int32 type, void* data) override;
	// Reads the flips and the child; the child's render start result, or OK without a child.
	INITRENDERRESULT InitRender(BaseShader* sh, const InitRenderStruct& irs) override;
	void FreeRender(BaseShader* sh) override;
	// The child's colour at the mirrored position; black without a child. cd is as it was after
	// the call.
	Vector Output(BaseShader* sh, ChannelData* cd) override;
	SHADERINFO GetRenderInfo(BaseShader* sh) override;

	BaseShader* child = nullptr;  // not owned; set from InitRender to FreeRender
	Bool flipU = false;
	Bool flipV = false;
};

// Registers the shader as "Bitmap Transform" under the host's menu prefix for surface shaders;
// the host's registration result.
Bool RegisterBitmapTransform();
