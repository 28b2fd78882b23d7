// Resources of a plug-in folder: the ids of res/c4d_symbols.h, the dialog layouts of
// res/dialogs/*.res and the strings of res/strings_en-US/ (the stand-in also takes strings_us).
// GeDialog::LoadDialogResource builds a layout from a GeResource.
//
// Files are read when Init runs; an error in them (a file that cannot be read, an unknown
// keyword, option or id, a syntax error) names the file and the line. Init reports errors of
// c4d_symbols.h and c4d_strings.str, LoadDialogResource those of one dialog's .res and .str.
#pragma once

#include "c4d_core.h"
#include "c4d_file.h"

namespace hostgui
{
struct ResourceData;
struct Access;
}  // namespace hostgui

class GeResource
{
public:
	GeResource();
	~GeResource();
	GeResource(const GeResource&) = delete;
	GeResource& operator=(const GeResource&) = delete;

	// The plug-in's own folder (GeGetPluginPath()).
	Bool Init();
	// path is the plug-in's root folder; its res folder is read. regardIsStopped is the host's
	// own business and has no effect here. False when res/c4d_symbols.h cannot be read or parsed
	// (the error is printed to the console); a missing c4d_strings.str is no error.
	Bool Init(const Filename& path, Bool regardIsStopped = true);
	Bool ReloadResource();
	void Free();
	Bool IsInitialized() const;

	// A string of c4d_strings.str; an empty string for an unknown id.
	const maxon::String& LoadString(Int32 id);

private:
	friend struct hostgui::Access;
	hostgui::ResourceData* _data;
	Filename _path;
};

// The module-wide resource. Every module has its own: the framework compiled into the module
// defines it (host/framework), the module binds it at C4DPL_INIT_SYS (g_resource.Init()).
extern GeResource g_resource;

inline const maxon::String& GeLoadString(Int32 id) { return g_resource.LoadString(id); }

// The plug-in's main folder. The harness sets it (hosttest::SetPluginFolder); empty until then.
Filename GeGetPluginPath();
// GeGetPluginPath() + "res".
Filename GeGetPluginResourcePath();
