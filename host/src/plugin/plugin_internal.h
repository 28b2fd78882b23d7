// Hooks between the plug-in services of the stand-in; not part of the host API.
#pragma once

namespace plugin
{
// Adds the reset steps of the plug-in services to ResetHost, once.
void UsePluginState();
// Back to the defaults: the OS, the start requests, no real starts.
void ResetSystem();
}  // namespace plugin
