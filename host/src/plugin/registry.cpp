// The host's plug-in list: commands registered by the module and plug-ins the harness adds
// (another module's, such as Redshift's video post). The host owns every command object handed
// to it and destroys it when the module unloads.
#include <memory>
#include <mutex>

#include "c4d_basebitmap.h"
#include "plugin/plugin_internal.h"

namespace hostplugin
{
Registry& TheRegistry()
{
	static Registry registry;
	return registry;
}

void UsePluginState()
{
	static std::once_flag once;
	std::call_once(once, [] { hosttest::AddResetStep(ResetPlugins); });
}
}  // namespace hostplugin

using namespace hostplugin;

Bool RegisterCommandPlugin(Int32 id, const maxon::String& str, Int32 info, BaseBitmap* icon, const maxon::String& help,
	CommandData* dat)
{
	UsePluginState();
	if (dat == nullptr)
		return false;
	Registry& registry = TheRegistry();
	// Two plug-ins under one id: the first stays.
	if (FindPlugin(id, PLUGINTYPE::ANY) != nullptr)
	{
		registry.refused.push_back(dat);
		return false;
	}
	CommandEntry entry;
	entry.plugin = std::make_unique<BasePlugin>(id, PLUGINTYPE::COMMAND, info, str);
	entry.name = str.GetUtf8();
	entry.help = help.GetUtf8();
	entry.object = dat;
	// The caller keeps its bitmap. Without memory for the copy the command goes without an icon.
	entry.icon = icon != nullptr ? icon->GetClone() : nullptr;
	registry.commands.push_back(std::move(entry));
	return true;
}

BasePlugin* FindPlugin(Int32 id, PLUGINTYPE type)
{
	UsePluginState();
	const auto matches = [&](const BasePlugin& p) {
		return p.GetID() == id && (type == PLUGINTYPE::ANY || p.GetPluginType() == type);
	};
	Registry& registry = TheRegistry();
	for (CommandEntry& entry : registry.commands)
	{
		if (matches(*entry.plugin))
			return entry.plugin.get();
	}
	for (std::unique_ptr<BasePlugin>& p : registry.others)
	{
		if (matches(*p))
			return p.get();
	}
	return nullptr;
}
