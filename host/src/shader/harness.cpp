// The shader side's harness (hosttest/shader.h): the registered shaders as the harness reads them,
// the data behind a node, the calls of HandleInitialChannel, and the area's reset. The harness's
// own shaders are harness_test_shaders.cpp.
#include <algorithm>

#include "hosttest/shader.h"
#include "plugin/plugin_internal.h"
#include "shader/shader_internal.h"

namespace hostshader
{
void ResetShaders()
{
	std::vector<ShaderPlugin>& plugins = Plugins();
	auto& others = hostplugin::TheRegistry().others;
	for (const ShaderPlugin& plugin : plugins)
	{
		hostscene::UnregisterNodeType(plugin.id);
		others.erase(std::remove_if(others.begin(), others.end(),
						 [&](const auto& p) { return p->GetID() == plugin.id && p->GetPluginType() == PLUGINTYPE::SHADER; }),
			others.end());
	}
	plugins.clear();
	InitialChannelCalls().clear();
}
}  // namespace hostshader

namespace hosttest
{
std::vector<RegisteredShader> RegisteredShaders()
{
	std::vector<RegisteredShader> list;
	for (const hostshader::ShaderPlugin& plugin : hostshader::Plugins())
	{
		RegisteredShader shader;
		shader.id = plugin.id;
		shader.name = plugin.name;
		shader.info = plugin.info;
		shader.description = plugin.descriptionName;
		shader.diskLevel = plugin.diskLevel;
		shader.title = plugin.description.title;
		for (const hostgui::DescriptionParameter& p : plugin.description.parameters)
			shader.parameters.push_back({p.id, p.type, p.symbol, p.label});
		list.push_back(std::move(shader));
	}
	return list;
}

NodeData* NodeDataOf(const BaseList2D* node)
{
	return hostshader::DataOf(node);
}

const std::vector<InitialChannelCall>& InitialChannelCalls()
{
	return hostshader::InitialChannelCalls();
}

void ClearInitialChannelCalls()
{
	hostshader::InitialChannelCalls().clear();
}
}  // namespace hosttest
