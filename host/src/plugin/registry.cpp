// The host's plug-in list: commands registered by the module and plug-ins the harness adds
// (another module's, such as Redshift's video post). The host owns every command object handed
// to it and destroys it when the module unloads.
#include <memory>
#include <mutex>
#include <vector>

#include "c4d_basebitmap.h"
#include "hosttest/harness.h"
#include "hosttest/module.h"
#include "plugin/plugin_internal.h"

namespace
{
struct CommandEntry
{
	std::unique_ptr<BasePlugin> plugin;
	std::string name;
	std::string help;
	CommandData* object = nullptr;
	BaseBitmap* icon = nullptr;  // the host's copy
};

struct Registry
{
	std::vector<CommandEntry> commands;
	std::vector<std::unique_ptr<BasePlugin>> others;
	// Objects of refused registrations: the host owns them as well and destroys them with the rest.
	std::vector<CommandData*> refused;
};

Registry& TheRegistry()
{
	static Registry registry;
	return registry;
}

void DestroyObject(CommandData* object)
{
	if (object == nullptr)
		return;
	object->~CommandData();
	maxon::DefaultAllocator::Free(object);
}

void ResetRegistry()
{
	hosttest::DestroyCommands();
	TheRegistry().others.clear();
}

CommandEntry* FindCommandEntry(Int32 id)
{
	for (CommandEntry& entry : TheRegistry().commands)
	{
		if (entry.plugin->GetID() == id)
			return &entry;
	}
	return nullptr;
}
}  // namespace

namespace plugin
{
void UsePluginState()
{
	static std::once_flag once;
	std::call_once(once, [] {
		hosttest::AddResetStep(ResetRegistry);
		hosttest::AddResetStep(ResetSystem);
	});
}
}  // namespace plugin

Bool RegisterCommandPlugin(Int32 id, const maxon::String& str, Int32 info, BaseBitmap* icon, const maxon::String& help,
	CommandData* dat)
{
	plugin::UsePluginState();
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
	plugin::UsePluginState();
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

namespace hosttest
{
std::vector<RegisteredCommand> RegisteredCommands()
{
	std::vector<RegisteredCommand> list;
	for (const CommandEntry& entry : TheRegistry().commands)
	{
		RegisteredCommand c;
		c.id = entry.plugin->GetID();
		c.name = entry.name;
		c.help = entry.help;
		c.info = entry.plugin->GetInfo();
		c.icon = entry.icon;
		c.object = entry.object;
		list.push_back(std::move(c));
	}
	return list;
}

CommandData* FindCommand(Int32 id)
{
	CommandEntry* entry = FindCommandEntry(id);
	return entry != nullptr ? entry->object : nullptr;
}

bool ExecuteCommand(Int32 id, BaseDocument* doc, std::string* failure)
{
	const auto fail = [&](const std::string& why) {
		if (failure != nullptr)
			*failure = why;
		return false;
	};
	CommandData* command = FindCommand(id);
	if (command == nullptr)
		return fail("no command is registered under " + std::to_string(id));
	if ((command->GetState(doc, nullptr) & CMD_ENABLED) == 0)
		return fail("command " + std::to_string(id) + " is disabled");
	if (!command->Execute(doc, nullptr))
		return fail("command " + std::to_string(id) + " returned false");
	return true;
}

void DestroyCommands()
{
	Registry& registry = TheRegistry();
	// Taken out of the list first: a destructor must not find its own half-destroyed command.
	std::vector<CommandEntry> commands = std::move(registry.commands);
	std::vector<CommandData*> refused = std::move(registry.refused);
	registry.commands.clear();
	registry.refused.clear();
	for (CommandEntry& entry : commands)
	{
		DestroyObject(entry.object);
		BaseBitmap::Free(entry.icon);
	}
	for (CommandData* object : refused)
		DestroyObject(object);
}

void RegisterHostPlugin(Int32 id, PLUGINTYPE type, const std::string& name)
{
	plugin::UsePluginState();
	UnregisterHostPlugin(id);
	TheRegistry().others.push_back(
		std::make_unique<BasePlugin>(id, type, 0, maxon::String(name.data(), static_cast<Int>(name.size()))));
}

bool UnregisterHostPlugin(Int32 id)
{
	std::vector<std::unique_ptr<BasePlugin>>& others = TheRegistry().others;
	for (auto it = others.begin(); it != others.end(); ++it)
	{
		if ((*it)->GetID() == id)
		{
			others.erase(it);
			return true;
		}
	}
	return false;
}
}  // namespace hosttest
