// Hooks between the core of the stand-in and its harness; not part of the host API.
#pragma once

namespace hosttest
{
// Forgets every world plug-in container and detaches the preferences file (the file stays).
void ResetPreferences();
}  // namespace hosttest

#include "c4d_core.h"

namespace maxon::internal
{
// The letter-case rule of String::ToLower for one character (ASCII and Latin-1 capitals).
Utf32Char LowerChar(Utf32Char c);
}  // namespace maxon::internal
