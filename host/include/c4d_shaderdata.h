// Shader plug-ins: the ShaderData class a module derives from, its registration, the helpers for
// shaders that link sub-shaders, and the menu prefixes of the host's shader categories.
//
// Decisions of the stand-in, which tests rely on:
// - A registered shader becomes a node type of the host: BaseShader::Alloc(id) makes a shader
//   node with its own data object (see c4d_nodedata.h for the data's life), and the BaseShader
//   render calls (c4d_basechannel.h) reach the operations below.
// - The registration reads the description resource of the plug-in folder (GeGetPluginPath()):
//   res/description/<description>.res, with res/description/<description>.h (the ids' names)
//   and res/strings_en-US/description/<description>.str (the labels) where they exist. The
//   description is the settings' layout only; the container holds what is written into it, and
//   the readers apply their own defaults.
#pragma once

#include "c4d_core.h"
#include "c4d_nodedata.h"
#include "c4d_shader.h"

class BaseShader;

class ShaderData : public NodeData
{
public:
	// The render starts: prepare what Output needs and start the sub-shaders' render with the same
	// data. Default: INITRENDERRESULT::OK.
	virtual INITRENDERRESULT InitRender(BaseShader* /*sh*/, const InitRenderStruct& /*irs*/)
	{
		return INITRENDERRESULT::OK;
	}
	// The render has ended: release what InitRender made and end the sub-shaders' render.
	virtual void FreeRender(BaseShader* /*sh*/) {}
	// The colour at the sample cd (any number of calls between InitRender and FreeRender). A shader
	// that changes cd puts it back before it returns. Default: black.
	virtual Vector Output(BaseShader* /*sh*/, ChannelData* /*cd*/) { return Vector(0.0); }
	// What the shader supports. Default: SHADERINFO::NONE.
	virtual SHADERINFO GetRenderInfo(BaseShader* /*sh*/) { return SHADERINFO::NONE; }
	// The shader that stands for this one in subsurface scattering. Default: none.
	virtual BaseShader* GetSubsurfaceShader(BaseShader* /*sh*/, Float& /*bestmpl*/) { return nullptr; }
};

// Registers a shader under id with its menu name (a category prefix from GeGetDefaultFilename,
// then the shader's name), the node plug-in flags (info), the allocator of its data, the name of
// its description resource (without ".res") and the version of its saved data (disklevel).
// False, with nothing registered, for a null allocator, an id that is already registered (the
// first stays), and a description that cannot be found or read; for the last the host prints the
// reason to the console ("<file>:<line>: <what>", or "<file>: cannot be read").
Bool RegisterShaderPlugin(Int32 id, const maxon::String& str, Int32 info, DataAllocator* g,
	const maxon::String& description, Int32 disklevel);

// To be called from the Message of a shader that links sub-shaders, once for each linked
// sub-shader ps (nullptr when its link is empty): passes the message on to ps. The stand-in passes
// every message, and none to a shader that is already passing a message on to its sub-shaders (a
// link cycle).
void HandleShaderMessage(GeListNode* node, BaseShader* ps, Int32 type, void* data);
// The host's handling of the initial channel data of the shader link at id (deprecated in the
// host). The stand-in has no channel data: it only notes the call (hosttest::InitialChannelCalls).
void HandleInitialChannel(GeListNode* node, Int32 id, Int32 type, void* data);

// The host's shader categories (the stand-in's values but for SURFACES, which is the host's).
#define DEFAULTFILENAME_SHADER_EFFECTS 1001
#define DEFAULTFILENAME_SHADER_SURFACES 1002
#define DEFAULTFILENAME_SHADER_VOLUME 1003

// The menu prefix of a shader category, to put before a shader's name at registration. The
// stand-in's texts name the category's sub-menu and end with "/": "Effects/", "Surfaces/",
// "Volume/". Empty for any other id.
maxon::String GeGetDefaultFilename(Int32 id);
