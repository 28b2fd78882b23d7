// The module-wide resource of the framework. It lives in the module, as every module has its own;
// the module binds it at C4DPL_INIT_SYS and c4d_main releases it after PluginEnd.
// A file of its own, so that code which names g_resource does not draw in the module entry.
#include "c4d_resource.h"

GeResource g_resource;
