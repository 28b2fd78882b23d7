// The host API as the module sees it. Module sources include this header and the C++ standard
// library, nothing else.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"
#include "c4d_gui.h"
#include "c4d_basebitmap.h"
#include "c4d_baseselect.h"
#include "c4d_listview.h"
#include "c4d_resource.h"
#include "customgui_bitmapbutton.h"
#include "customgui_filename.h"
#include "customgui_hyperlink.h"
#include "c4d_plugin.h"
#include "c4d_commanddata.h"
#include "c4d_pmain.h"
