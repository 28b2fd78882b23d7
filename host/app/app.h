// velkin-host: the command-line host. Each command lives in a file of its own and is listed in the
// command table of main.cpp.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

class SIBLDialog;

namespace velkinhost
{
// The arguments after the command's name.
using Arguments = std::vector<std::string>;

// The exit status of a command called the wrong way.
inline constexpr int kUsageStatus = 2;

// Writes "velkin-host: <message>" and the usage text to standard error; returns kUsageStatus.
int UsageError(const std::string& message);

// Gives each of the descriptors 0, 1 and 2 that the program was started without a stand-in that
// is no file of its own (/dev/null, read only: a write to it fails as to a closed descriptor), so
// that no file the program opens takes its number; called first thing in main (main.cpp).
void FillClosedStandardDescriptors();
// Whether descriptor fd (0, 1 or 2) was closed when the program started.
bool ClosedAtStart(int fd);

// Sends standard output (stdio and std::cout alike) through a stream that remembers why a write
// failed; called first thing in main (standard_output.cpp).
void WatchStandardOutput();
// Output that did not reach standard output (a full disk, a closed pipe) is a failure, as with the
// standard tools: writes one line "velkin-host: write error: REASON" to standard error and returns
// status, or 1 when status is 0. Returns status when all output was written.
int CheckStandardOutput(int status);

// Replaces PresetLibrary::presets with count freshly constructed records and sets the manager's
// count; false when the memory cannot be had.
bool MakePresetRecords(SIBLDialog& manager, Int count);
// Releases every record of PresetLibrary::presets.
void ReleasePresetRecords(SIBLDialog& manager);
// Reads one set file into record index as set loading does: folder and file name into the
// record, ResetPreset, then ReadIblFile with a buffer of the reader's size. Returns the bytes read.
Int64 ReadSetInto(SIBLDialog& manager, const Filename& folder, const Filename& file, Int32 index);

// velkin-host read-ibl [--no-sun-from-lights] FILE...
int ReadIblCommand(const Arguments& args);
// velkin-host demo [FOLDER]
int DemoCommand(const Arguments& args);
// velkin-host run [--start-programs] SCRIPT|-   (host/app/session.cpp)
int RunCommand(const Arguments& args);
// velkin-host ini-lister   (host/app/ini_lister.cpp)
int IniListerCommand(const Arguments& args);
}  // namespace velkinhost
