// Hooks between the core of the stand-in and its harness; not part of the host API.
#pragma once

namespace hosttest
{
// Forgets every world plug-in container and detaches the preferences file (the file stays).
void ResetPreferences();
}  // namespace hosttest
