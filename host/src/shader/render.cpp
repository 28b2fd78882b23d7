// The render calls of a shader (BaseShader::InitRender, Sample, FreeRender, GetRenderInfo), which
// reach a shader plug-in's ShaderData, and the helpers for shaders that link sub-shaders (the
// initial channel's, which has nothing to handle, notes its calls for the harness).
//
// A shader's link may lead back to itself, directly or through its sub-shaders (a container link
// can name any shader). Each call keeps the shaders it is inside of on this thread and does not
// enter one of them again, so that such a cycle ends instead of recursing without end.
#include <algorithm>
#include <vector>

#include "shader/shader_internal.h"

namespace
{
using Inside = std::vector<const void*>;

thread_local Inside t_starting;  // shaders inside InitRender
thread_local Inside t_sampling;
thread_local Inside t_ending;
thread_local Inside t_passing;  // shaders passing a message on to a sub-shader

// Marks node as inside a call of one kind while it lives; false (and no mark) when it already was.
class Enter
{
public:
	Enter(Inside& inside, const void* node) : _inside(inside)
	{
		_entered = std::find(inside.begin(), inside.end(), node) == inside.end();
		if (_entered)
			inside.push_back(node);
	}
	~Enter()
	{
		if (_entered)
			_inside.pop_back();
	}
	Enter(const Enter&) = delete;
	Enter& operator=(const Enter&) = delete;
	explicit operator bool() const { return _entered; }

private:
	Inside& _inside;
	bool _entered = false;
};
}  // namespace

INITRENDERRESULT BaseShader::InitRender(const InitRenderStruct& irs)
{
	ShaderData* data = hostshader::ShaderDataOf(this);
	if (data == nullptr)
		return INITRENDERRESULT::OK;
	const Enter enter(t_starting, this);
	return enter ? data->InitRender(this, irs) : INITRENDERRESULT::UNKNOWNERROR;
}

void BaseShader::FreeRender()
{
	ShaderData* data = hostshader::ShaderDataOf(this);
	if (const Enter enter(t_ending, this); data != nullptr && enter)
		data->FreeRender(this);
}

Vector BaseShader::Sample(ChannelData* cd)
{
	ShaderData* data = hostshader::ShaderDataOf(this);
	if (data == nullptr || cd == nullptr)
		return Vector(0.0);
	const Enter enter(t_sampling, this);
	return enter ? data->Output(this, cd) : Vector(0.0);
}

SHADERINFO BaseShader::GetRenderInfo()
{
	ShaderData* data = hostshader::ShaderDataOf(this);
	return data != nullptr ? data->GetRenderInfo(this) : SHADERINFO::NONE;
}

void HandleShaderMessage(GeListNode* node, BaseShader* ps, Int32 type, void* data)
{
	if (ps == nullptr || ps == node)
		return;
	if (std::find(t_passing.begin(), t_passing.end(), ps) != t_passing.end())
		return;
	if (const Enter enter(t_passing, node); enter)
		ps->Message(type, data);
}

namespace hostshader
{
std::vector<hosttest::InitialChannelCall>& InitialChannelCalls()
{
	static std::vector<hosttest::InitialChannelCall> calls;
	return calls;
}
}  // namespace hostshader

void HandleInitialChannel(GeListNode* node, Int32 id, Int32 type, void* /*data*/)
{
	// No channel data to handle: the call is only noted, so that a test can see it was made.
	hostshader::UseShaderState();
	hostshader::InitialChannelCalls().push_back({node, id, type});
}
