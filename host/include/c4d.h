// The host API as the module sees it. Module sources include this header and the C++ standard
// library, nothing else.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"
#include "c4d_gui.h"
