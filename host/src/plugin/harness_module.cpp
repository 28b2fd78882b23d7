// The module loader, the part of the plug-in services' harness that drives one module through its
// c4d_main from load to unload, the way the host does. In tests the entry is the statically linked
// module's; velkin-host opens the module's shared library with dlopen and looks the entry up with
// dlsym.
#include <dlfcn.h>

#include <cstdint>

#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "hosttest/plugin.h"

namespace
{
void* AsPointer(Int32 value)
{
	return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}
}  // namespace

namespace hosttest
{
Module::Module(ModuleEntry entry) : _entry(entry) {}

std::unique_ptr<Module> Module::Open(const std::string& file, std::string* error)
{
	if (!UsablePath(file, error))
		return nullptr;
	// RTLD_NOW: a module that needs a host symbol the stand-in lacks fails here, not in mid-session.
	void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr)
	{
		if (error != nullptr)
			*error = dlerror();
		return nullptr;
	}
	auto entry = reinterpret_cast<ModuleEntry>(dlsym(library, "c4d_main"));
	if (entry == nullptr)
	{
		if (error != nullptr)
			*error = file + " does not export c4d_main";
		dlclose(library);
		return nullptr;
	}
	std::unique_ptr<Module> module(new Module());
	module->_entry = entry;
	module->_library = library;
	return module;
}

Module::~Module()
{
	Unload();
}

Int32 Module::Call(Int32 action, void* p1, void* p2, void* p3)
{
	if (_entry == nullptr)
		return -1;
	const Int32 result = _entry(action, p1, p2, p3);
	if (action == C4DPL_INIT_SYS && result == 1)
		++_pendingEnds;
	else if (action == C4DPL_END && _pendingEnds > 0)
		--_pendingEnds;
	return result;
}

Int32 Module::InitSys(const std::string& folder, Int32 apiVersion, bool withTable)
{
	// One folder for both sides: the one the module keeps and the one GeGetPluginPath answers.
	// The module would keep a folder with a NUL only up to the NUL: it is not called.
	if (!SetPluginFolder(folder))
		return 0;
	_folder = folder;
	return Call(C4DPL_INIT_SYS, AsPointer(apiVersion), const_cast<char*>(_folder.c_str()), withTable ? &_table : nullptr);
}

Int32 Module::SendMessage(Int32 id, void* data)
{
	return Call(C4DPL_MESSAGE, AsPointer(id), data);
}

bool Module::Start(const std::string& folder, std::string* failure)
{
	if (!UsablePath(folder, failure))
		return false;
	const auto refuse = [&](const std::string& why) {
		if (failure != nullptr)
			*failure = why;
		End();
		return false;
	};
	const Int32 init = InitSys(folder);
	if (init != 1)
		return refuse("the module refused the host (c4d_main C4DPL_INIT_SYS answered " + std::to_string(init) + ")");
	const std::size_t resourceErrors = ResourceErrors().size();
	const Int32 message = SendMessage(C4DPL_INIT_SYS);
	if (message != 1)
	{
		// What the resource reader found is the user's reason: the file and what is wrong with it.
		const std::string reason = ResourceErrors().size() > resourceErrors ? ": " + ResourceErrors()[resourceErrors] : "";
		return refuse("the module could not initialise its resources (message C4DPL_INIT_SYS answered " +
			std::to_string(message) + ")" + reason);
	}
	const Int32 start = Call(C4DPL_INIT);
	if (start != 1)
		return refuse("the module did not start (c4d_main C4DPL_INIT answered " + std::to_string(start) + ")");
	_started = true;
	return true;
}

void Module::End()
{
	while (_pendingEnds > 0)
		Call(C4DPL_END);
	_started = false;
	// The command objects' code lives in the module: they go before the library does.
	DestroyCommands();
}

void Module::Unload()
{
	End();
	if (_library != nullptr)
		dlclose(_library);
	_library = nullptr;
	_entry = nullptr;
}
}  // namespace hosttest
