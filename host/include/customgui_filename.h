// The file-name custom GUI: a path field with a browse button. Resource keyword FILENAME with the
// options DIRECTORY; SAVE; TEXTURE; READONLY;. Its value is read and written through
// BaseCustomGuiLib::GetData/SetData as a GeData holding a Filename. What the user chooses or types
// comes back as an absolute path, as the host's file and folder choosers give it: the stand-in
// takes a typed relative path against the working folder of the moment.
#pragma once

#include "customgui_base.h"

enum : Int32
{
	CUSTOMGUI_FILENAME = 1000478
};

// Settings container keys.
enum : Int32
{
	FILENAME_DIRECTORY = 1000,  // Bool: chooses a folder
	FILENAME_TEXTURE = 1001,    // Bool
	FILENAME_SAVE = 1002,       // Bool: chooses a file to write
	FILENAME_READONLY = 1003    // Bool
};

class FilenameCustomGui : public BaseCustomGui<CUSTOMGUI_FILENAME>
{
};
