// Shader plug-ins: RegisterShaderPlugin, the node type that each registration installs in the
// scene, and the data object that every node of it carries: made by the module's allocator, set
// up by Init on each new node and on each copy, reached by the node's messages and destroyed with
// the node. Also the menu prefixes of the host's shader categories.
#include <memory>
#include <mutex>

#include "plugin/plugin_internal.h"
#include "shader/shader_internal.h"

namespace hostshader
{
namespace
{
void Destroy(NodeData* data)
{
	if (data == nullptr)
		return;
	data->~NodeData();
	maxon::DefaultAllocator::Free(data);
}

// The data of one node, with the allocator that made it for the node's copies (which may be made
// after the registration is gone).
class PluginData final : public hostscene::NodeExtra
{
public:
	PluginData(DataAllocator* allocator, NodeData* data) : _allocator(allocator), _data(data) {}
	~PluginData() override { Destroy(_data); }
	PluginData(const PluginData&) = delete;
	PluginData& operator=(const PluginData&) = delete;

	NodeData* Data() const { return _data; }

	std::unique_ptr<hostscene::NodeExtra> Clone() const override
	{
		NodeData* data = _allocator();
		if (data == nullptr)
			return nullptr;
		return std::make_unique<PluginData>(_allocator, data);
	}

	// Init sees the copy as a new node; its settings are the original's afterwards, as the host
	// copies them over a new node's.
	void Copied(BaseList2D* node) override
	{
		const BaseContainer settings = node->GetData();
		if (!_data->Init(node))
		{
			Destroy(_data);
			_data = nullptr;
		}
		node->SetData(settings, false);
	}

private:
	DataAllocator* _allocator;
	NodeData* _data;
};

const ShaderPlugin* FindShader(Int32 id)
{
	for (const ShaderPlugin& plugin : Plugins())
		if (plugin.id == id)
			return &plugin;
	return nullptr;
}

// ---- the hooks of the node types -------------------------------------------------------------

std::unique_ptr<hostscene::NodeExtra> MakeData(BaseList2D* node)
{
	const ShaderPlugin* plugin = FindShader(node->GetType());
	NodeData* data = plugin != nullptr ? plugin->allocator() : nullptr;
	if (data == nullptr)
		return nullptr;
	return std::make_unique<PluginData>(plugin->allocator, data);
}

Bool InitData(BaseList2D* node)
{
	NodeData* data = DataOf(node);
	return data != nullptr && data->Init(node);
}

Bool SendMessage(BaseList2D* node, Int32 type, void* message)
{
	NodeData* data = DataOf(node);
	return data != nullptr ? data->Message(node, type, message) : true;
}

// The name a person sees in the scene: the menu name without its category's sub-menu.
std::string Label(const std::string& name)
{
	const std::size_t slash = name.rfind('/');
	return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

std::vector<ShaderPlugin>& Plugins()
{
	static std::vector<ShaderPlugin> plugins;
	return plugins;
}

void UseShaderState()
{
	static std::once_flag once;
	std::call_once(once, [] { hosttest::AddResetStep(ResetShaders); });
}

bool Install(ShaderPlugin plugin)
{
	UseShaderState();
	hostplugin::UsePluginState();
	if (FindPlugin(plugin.id, PLUGINTYPE::ANY) != nullptr || hostscene::FindNodeType(plugin.id) != nullptr)
		return false;
	hostscene::NodeType type;
	type.type = plugin.id;
	type.kind = hostscene::Kind::Shader;
	type.label = Label(plugin.name);
	type.message = SendMessage;
	type.makeExtra = MakeData;
	type.init = InitData;
	hostscene::RegisterNodeType(type);
	hostplugin::TheRegistry().others.push_back(
		std::make_unique<BasePlugin>(plugin.id, PLUGINTYPE::SHADER, plugin.info, hostgui::FromUtf8(plugin.name)));
	Plugins().push_back(std::move(plugin));
	return true;
}

NodeData* DataOf(const BaseList2D* node)
{
	const auto* data = dynamic_cast<const PluginData*>(hostscene::GetExtra(node));
	return data != nullptr ? data->Data() : nullptr;
}

ShaderData* ShaderDataOf(const BaseList2D* node)
{
	return static_cast<ShaderData*>(DataOf(node));
}
}  // namespace hostshader

Bool RegisterShaderPlugin(Int32 id, const maxon::String& str, Int32 info, DataAllocator* g,
	const maxon::String& description, Int32 disklevel)
{
	hostshader::UseShaderState();
	if (g == nullptr || FindPlugin(id, PLUGINTYPE::ANY) != nullptr)
		return false;
	hostshader::ShaderPlugin plugin;
	plugin.id = id;
	plugin.name = str.GetUtf8();
	plugin.info = info;
	plugin.allocator = g;
	plugin.descriptionName = description.GetUtf8();
	plugin.diskLevel = disklevel;
	if (!hostgui::LoadDescription(GeGetPluginPath().GetSystemPath(), plugin.descriptionName, &plugin.description))
		return false;
	return hostshader::Install(std::move(plugin));
}

maxon::String GeGetDefaultFilename(Int32 id)
{
	switch (id)
	{
		case DEFAULTFILENAME_SHADER_EFFECTS:
			return "Effects/"_s;
		case DEFAULTFILENAME_SHADER_SURFACES:
			return "Surfaces/"_s;
		case DEFAULTFILENAME_SHADER_VOLUME:
			return "Volume/"_s;
		default:
			return maxon::String();
	}
}
