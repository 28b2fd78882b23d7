// What the host hands to a shader while it renders: the render start data (InitRenderStruct), the
// sample (ChannelData), and the results and capability flags of the shader calls.
//
// The stand-in renders nothing itself: whoever renders (a test, velkin-host) fills these as the
// host's renderer would.
#pragma once

#include "c4d_core.h"

class BaseDocument;
class BaseVolumeData;

// The result of a shader's render start. The values are the stand-in's (the host's are not
// published); OK is the one success.
enum class INITRENDERRESULT : Int32
{
	OK = 0,
	OUTOFMEMORY = -100,
	ASSETMISSING = -101,
	UNKNOWNERROR = -102,
	USERBREAK = -103
};

// What a shader supports (ShaderData::GetRenderInfo), bits to combine. BUMP_SUPPORT is 16 as in
// the host; the other values are the stand-in's.
enum class SHADERINFO : Int32
{
	NONE = 0,
	TRANSFORM = 4,
	BUMP_SUPPORT = 16,
	ALPHA_SUPPORT = 32,
	REFLECTIONS = 64,
	DUDVREQUIRED = 128,
	DYNAMICSUBSHADERS = 256,
	TRANSPARENCIES = 512
};
constexpr SHADERINFO operator|(SHADERINFO a, SHADERINFO b)
{
	return static_cast<SHADERINFO>(static_cast<Int32>(a) | static_cast<Int32>(b));
}
constexpr SHADERINFO operator&(SHADERINFO a, SHADERINFO b)
{
	return static_cast<SHADERINFO>(static_cast<Int32>(a) & static_cast<Int32>(b));
}

// The render start data, handed unchanged to every shader of the render (a shader passes it on
// to its sub-shaders). doc is the document being rendered; links of the shaders are resolved in
// it.
struct InitRenderStruct
{
	InitRenderStruct() = default;
	explicit InitRenderStruct(BaseDocument* t_doc) : doc(t_doc) {}

	BaseDocument* doc = nullptr;
};

// Bits of ChannelData::texflag (the stand-in's values).
#define TEX_TILE (1 << 0)
#define TEX_MIRROR (1 << 1)
#define TEX_ALPHA (1 << 2)
#define TEX_BUMP (1 << 3)

// One sample of a shader. p is the texture position in UVW space; a shader that changes a field to
// sample its sub-shaders puts it back before it returns, so the caller's sample stays as it was.
// The stand-in has no volume data: vd is always nullptr (as in the host's previews).
struct ChannelData
{
	ChannelData() = default;

	Vector p;        // texture position (u, v, w)
	Vector n;        // surface normal
	Vector d;        // MIP sample radius in UVW
	Float t = 0.0;   // time in seconds
	Int32 texflag = 0;
	BaseVolumeData* vd = nullptr;
	Float off = 0.0;    // MIP blur offset
	Float scale = 0.0;  // MIP blur scale

	// The index of the calling render thread; the stand-in samples on one thread, 0.
	Int32 GetCurrentCPU() const { return 0; }
};
