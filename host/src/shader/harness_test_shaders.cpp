// The harness's own shaders (hosttest/shader.h): a shader whose colour is its texture position, and
// one like it whose render start fails. Each node keeps a record of the calls it got.
#include "hosttest/shader.h"
#include "shader/shader_internal.h"

namespace
{
class TestShader : public ShaderData
{
public:
	explicit TestShader(bool failRender) : _failRender(failRender) {}

	INITRENDERRESULT InitRender(BaseShader* /*sh*/, const InitRenderStruct& irs) override
	{
		++calls.initRenders;
		calls.lastDocument = irs.doc;
		return _failRender ? INITRENDERRESULT::ASSETMISSING : INITRENDERRESULT::OK;
	}
	void FreeRender(BaseShader* /*sh*/) override { ++calls.freeRenders; }
	Vector Output(BaseShader* /*sh*/, ChannelData* cd) override
	{
		++calls.samples;
		calls.lastPosition = cd->p;
		return cd->p;
	}

	hosttest::TestShaderCalls calls;

private:
	bool _failRender;
};

NodeData* AllocUvw()
{
	return NewObjClear(TestShader, false);
}

NodeData* AllocAssetMissing()
{
	return NewObjClear(TestShader, true);
}

bool Installed(Int32 id, const char* name, DataAllocator* allocator)
{
	if (FindPlugin(id, PLUGINTYPE::SHADER) != nullptr)
		return true;
	hostshader::ShaderPlugin plugin;
	plugin.id = id;
	plugin.name = name;
	plugin.allocator = allocator;
	plugin.descriptionName = "X" + std::to_string(id);
	plugin.description.name = plugin.descriptionName;
	plugin.description.title = name;
	return hostshader::Install(std::move(plugin));
}
}  // namespace

namespace hosttest
{
bool RegisterTestShaders()
{
	const bool uvw = Installed(kUvwShaderId, "UVW Test", AllocUvw);
	const bool missing = Installed(kAssetMissingShaderId, "Asset Missing Test", AllocAssetMissing);
	return uvw && missing;
}

TestShaderCalls TestShaderCallsOf(const BaseList2D* node)
{
	const auto* shader = dynamic_cast<const TestShader*>(hostshader::DataOf(node));
	return shader != nullptr ? shader->calls : TestShaderCalls();
}
}  // namespace hosttest
