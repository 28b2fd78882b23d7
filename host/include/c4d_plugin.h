// Plug-in services of the host API: the module's message ids, the plug-in base class, the
// plug-in list (FindPlugin), the operating system query, starting programs and files, and
// number formatting.
//
// Where the real host leaves a value or a text open, the stand-in decides it here once; the
// decisions are stated next to the declarations and tests rely on them.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"

// ---- module messages ------------------------------------------------------------------------

// Calls of the module entry c4d_main (its first argument) and ids of PluginMessage.
// C4DPL_INIT_SYS is both the first call of the entry and the first message to PluginMessage
// (the message on which the module binds its resources).
#define C4DPL_INIT_SYS 1
#define C4DPL_INIT 2
#define C4DPL_END 3
#define C4DPL_INIT_VERSION 4
#define C4DPL_MESSAGE 6
// Further messages of the running host; the stand-in's values.
#define C4DPL_STARTACTIVITY 1000
#define C4DPL_ENDACTIVITY 1001
#define C4DPL_PROGRAM_STARTED 1002
#define C4DPL_BUILDMENU 1003
#define C4DPL_SHUTDOWNTHREADS 1004
#define C4DPL_ENDPROGRAM 1005
#define C4DPL_LAYOUTCHANGED 1006

// ---- plug-ins -------------------------------------------------------------------------------

// Kinds of plug-ins in the host's list. The values are the stand-in's; VIDEOPOST is 8.
enum class PLUGINTYPE : Int32
{
	ANY = 0,
	SHADER = 1,
	MATERIAL = 2,
	COMMAND = 4,
	OBJECT = 5,
	TAG = 6,
	BITMAPFILTER = 7,
	VIDEOPOST = 8,
	TOOL = 9,
	SCENEHOOK = 10,
	NODE = 11,
	LIBRARY = 12,
	BITMAPLOADER = 13,
	BITMAPSAVER = 14,
	SCENELOADER = 15,
	SCENESAVER = 16,
	COREMESSAGE = 17,
	CUSTOMGUI = 18,
	CUSTOMDATATYPE = 19,
	RESOURCEDATATYPE = 20,
	MANAGERINFORMATION = 21,
	CTRACK = 22,
	FALLOFF = 23,
	VMAPTRANSFER = 24,
	PREFS = 25,
	SNAP = 26,
	FIELDLAYER = 27
};

// Registration flags of command plug-ins.
#define PLUGINFLAG_COMMAND_HOTKEY (1 << 0)
#define PLUGINFLAG_COMMAND_OPTION_DIALOG (1 << 1)
#define PLUGINFLAG_COMMAND_STICKY (1 << 2)
#define PLUGINFLAG_COMMAND_ICONGADGET (1 << 3)

// Base of the data classes a module registers (commands among them). The host destroys a
// registered object through this virtual destructor.
class BaseData
{
public:
	BaseData() = default;
	virtual ~BaseData() = default;
	BaseData(const BaseData&) = delete;
	BaseData& operator=(const BaseData&) = delete;
};

// One entry of the host's plug-in list. The host owns it; it lives as long as the registration.
class BasePlugin
{
public:
	BasePlugin(Int32 id, PLUGINTYPE type, Int32 info, const maxon::String& name)
		: _id(id), _type(type), _info(info), _name(name) {}
	Int32 GetID() const { return _id; }
	PLUGINTYPE GetPluginType() const { return _type; }
	Int32 GetInfo() const { return _info; }
	const maxon::String& GetName() const { return _name; }

private:
	Int32 _id;
	PLUGINTYPE _type;
	Int32 _info;
	maxon::String _name;
};

// The registered plug-in with this id and kind (any kind for PLUGINTYPE::ANY); nullptr when
// there is none. The pointer stays valid while the plug-in is registered.
BasePlugin* FindPlugin(Int32 id, PLUGINTYPE type);

// ---- the host's system ----------------------------------------------------------------------

// The stand-in answers what the harness chose (default: LINUX, a host that is not Windows).
enum class OPERATINGSYSTEM : Int32
{
	WIN = 1,
	OSX = 2,
	LINUX = 3
};
OPERATINGSYSTEM GeGetCurrentOS();

// Starts `program` with `file` as its one argument (no argument when `file` is empty) /
// opens `file` with the application the system associates with it. The program is started
// directly from an argument vector, never through a shell. Both return true when the start
// was handed to the system. The stand-in records every call for the harness and starts
// nothing unless the harness allows it; while it only records, the result is whether the
// program (or the file) exists. A relative path that begins with "-" is passed as "./-...", so
// that the program or the opener cannot read it as an option.
Bool GeExecuteProgram(const Filename& program, const Filename& file);
Bool GeExecuteFile(const Filename& path);

// ---- number formatting ----------------------------------------------------------------------

// Unit formats of FormatNumber (also the format argument of GeDialog::SetFloat).
#define FORMAT_INT 0x666c6e67      // 'flng'
#define FORMAT_FLOAT 0x66726561    // 'frea'
#define FORMAT_PERCENT 0x66706374  // 'fpct'
#define FORMAT_DEGREE 0x66646772   // 'fdgr'
#define FORMAT_METER 0x666d6574    // 'fmet'

// The value as the host shows it in the given unit format; fps is unused by these formats.
// The stand-in's text (the "user's number settings" fixed once):
// - the number is rounded to three decimals, trailing zeros and a trailing point are dropped,
//   "." is the decimal point, there is no grouping, and a value that rounds to zero is "0";
// - FORMAT_INT: rounded to a whole number ("3");
// - FORMAT_FLOAT: the number ("0.5");
// - FORMAT_PERCENT: the value times 100 with "%" ("50%");
// - FORMAT_DEGREE: the value is an angle in radians, shown in degrees with the degree sign
//   U+00B0 directly after the number ("33.86°" for 33.86 × π / 180);
// - FORMAT_METER: the value is a length in the scene unit, centimetres, shown with " cm"
//   ("5000 cm");
// - unit false leaves the unit out ("33.86"); an unknown format is shown as FORMAT_FLOAT;
// - a value that is not finite shows as "inf", "-inf" or "nan"; a value of another type is
//   read as GeData::GetFloat reads it.
maxon::String FormatNumber(const GeData& value, Int32 format, Int32 fps, Bool unit = true);
