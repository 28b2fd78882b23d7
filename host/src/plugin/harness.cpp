// The harness of the plug-in services (hosttest/plugin.h): the host's plug-in list as the
// harness reads and fills it, the host's system it sets and the start requests it reads, and the
// reset of both. The module loader is harness_module.cpp.
#include <cmath>

#include "c4d_basebitmap.h"
#include "plugin/plugin_internal.h"

using namespace hostplugin;

namespace
{
CommandEntry* FindCommandEntry(Int32 id)
{
	for (CommandEntry& entry : TheRegistry().commands)
	{
		if (entry.plugin->GetID() == id)
			return &entry;
	}
	return nullptr;
}

void DestroyObject(CommandData* object)
{
	if (object == nullptr)
		return;
	object->~CommandData();
	maxon::DefaultAllocator::Free(object);
}
}  // namespace

namespace hosttest
{
// ---- the plug-in list --------------------------------------------------------------------------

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
	UsePluginState();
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

// ---- the host's system -------------------------------------------------------------------------

void SetCurrentOS(OPERATINGSYSTEM os)
{
	UsePluginState();
	g_os = os;
}

std::vector<StartRequest> StartRequests()
{
	return g_requests;
}

void ClearStartRequests()
{
	g_requests.clear();
}

void AllowProgramStart(bool allow)
{
	UsePluginState();
	g_allowStart = allow;
}

void SetStartEcho(bool echo)
{
	g_echo = echo;
}

// ---- the host's clock --------------------------------------------------------------------------

void HoldClock(bool hold)
{
	UsePluginState();
	std::lock_guard lock(g_clock.mutex);
	if (hold == g_clock.held)
		return;
	// Either way the clock goes on from where it stands. A held clock stands on a whole
	// millisecond (the next one, so it never goes back): pauses then add up exactly.
	if (hold)
		g_clock.now = std::ceil(hostplugin::RealMilliseconds() + g_clock.offset);
	else
		g_clock.offset = g_clock.now - hostplugin::RealMilliseconds();
	g_clock.held = hold;
}

void AdvanceClock(double milliseconds)
{
	std::lock_guard lock(g_clock.mutex);
	if (milliseconds > 0.0)
	{
		if (g_clock.held)
			g_clock.now += milliseconds;
		else
			g_clock.offset += milliseconds;
	}
}

long long SleepCalls()
{
	std::lock_guard lock(g_clock.mutex);
	return g_clock.sleeps;
}
}  // namespace hosttest

namespace hostplugin
{
void ResetPlugins()
{
	g_os = OPERATINGSYSTEM::LINUX;
	g_requests.clear();
	g_allowStart = false;
	hosttest::HoldClock(false);
	g_clock.sleeps = 0;
	ReapChildren();
	hosttest::DestroyCommands();
	TheRegistry().others.clear();
}
}  // namespace hostplugin
