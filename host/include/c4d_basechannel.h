// Shaders: the nodes that produce a channel's texture (Xbitmap and the registered shader
// plug-ins). A shader belongs to the node it is inserted into (BaseList2D::InsertShader).
//
// The render calls reach a shader plug-in's ShaderData (c4d_shaderdata.h; the stand-in's shader
// side, host/src/shader). The host's own shaders render nothing in the stand-in: their render
// start succeeds, they sample black and support nothing.
#pragma once

#include "c4d_baselist.h"
#include "c4d_shader.h"

class BaseShader : public BaseList2D
{
public:
	// A new shader of a registered shader type; nullptr for any other type and when the
	// allocation fails.
	static BaseShader* Alloc(Int32 type);
	// Frees a shader that no node holds, with its own shaders; clears ps.
	static void Free(BaseShader*& ps);

	BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
	BaseShader* GetPred() const { return static_cast<BaseShader*>(GeListNode::GetPred()); }

	// Starts the shader's render (ShaderData::InitRender); between this and FreeRender the
	// renderer may Sample it any number of times. A shader reached again while its own render
	// start, sample or end is under way (a link cycle) is not entered again: the start gives
	// INITRENDERRESULT::UNKNOWNERROR, the sample black, the end nothing.
	INITRENDERRESULT InitRender(const InitRenderStruct& irs);
	void FreeRender();
	// The shader's colour at cd (ShaderData::Output); black for a null cd.
	Vector Sample(ChannelData* cd);
	// What the shader supports (ShaderData::GetRenderInfo).
	SHADERINFO GetRenderInfo();

protected:
	BaseShader() = default;
	~BaseShader() = default;
	friend struct hostscene::Access;
};
