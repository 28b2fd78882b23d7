// The console: ApplicationOutput (through the default logger) and GePrint lines are kept in
// order for the harness and, when echo is on, printed to standard output as they are written.
#include <cstdio>
#include <mutex>

#include "core/core_internal.h"

namespace hostcore
{
// Collects console lines for the test harness. WriteToDefaultLogger and GePrint each build a
// hosttest::ConsoleLine and pass it to AddLine, which appends it to g_console under
// g_consoleMutex. When g_consoleEcho is set, AddLine first prints the line through EchoLine,
// inside the same lock, so lines printed and lines kept come out in one order even across threads.
// Logger lines also carry file, line, audience and meta; GePrint lines carry only text.
std::mutex g_consoleMutex;
std::vector<hosttest::ConsoleLine> g_console;
bool g_consoleEcho = false;
}  // namespace hostcore

namespace hostcore
{
void EchoLine(std::string_view line)
{
	const std::string shown = ShownPath(line) + '\n';
	std::fwrite(shown.data(), 1, shown.size(), stdout);
	std::fflush(stdout);
}
}  // namespace hostcore

namespace
{
using hostcore::g_console;
using hostcore::g_consoleEcho;
using hostcore::g_consoleMutex;

void AddLine(hosttest::ConsoleLine line)
{
	std::lock_guard lock(g_consoleMutex);
	// Only the echoed copy goes through ShownPath; g_console keeps the text as written.
	if (g_consoleEcho)
		hostcore::EchoLine(line.text);
	g_console.push_back(std::move(line));
}
}  // namespace

namespace maxon
{
void WriteToDefaultLogger(TARGETAUDIENCE audience, WRITEMETA meta, const String& text, SourceLocation where)
{
	hosttest::ConsoleLine line;
	line.text = text.GetUtf8();
	line.file = where.file != nullptr ? where.file : "";
	line.line = where.line;
	line.fromLogger = true;
	line.audience = audience;
	line.meta = meta;
	AddLine(std::move(line));
}

namespace details
{
void AppendFormatArg(String& out, const String& v)
{
	out += v;
}
void AppendFormatArg(String& out, const Char* v)
{
	out += String(v);
}
void AppendFormatArg(String& out, Int32 v)
{
	out += String::IntToString(v);
}
void AppendFormatArg(String& out, Int64 v)
{
	out += String::IntToString(v);
}
void AppendFormatArg(String& out, UInt32 v)
{
	// Every UInt32 fits in Int64, so it is widened; a UInt64 above Int64's range would not fit, so
	// it goes through std::to_string instead.
	out += String::IntToString(static_cast<Int64>(v));
}
void AppendFormatArg(String& out, UInt64 v)
{
	out += String(std::to_string(v).c_str());
}
void AppendFormatArg(String& out, Float64 v)
{
	out += String::FloatToString(v);
}
void AppendFormatArg(String& out, Bool v)
{
	out += v ? "true"_s : "false"_s;
}
void AppendFormatArg(String& out, const Vector64& v)
{
	out += FormatString("(@,@,@)"_s, v.x, v.y, v.z);
}

// Returns the text from `from` up to the next '@' and moves `from` just past it; with no '@' left
// it returns the rest and sets `from` to -1 to mark the end. For "(@,@,@)" from 0 it gives "("
// with from 2, then "," with from 4.
String FormatStep(const String& format, Int& from)
{
	Int at = -1;
	if (!format.FindFirst(U'@', &at, from))
	{
		String rest = format.SubStr(from);
		from = -1;
		return rest;
	}
	String piece = format.SubStr(from, at - from);
	from = at + 1;
	return piece;
}
}  // namespace details
}  // namespace maxon

void GePrint(const maxon::String& text)
{
	hosttest::ConsoleLine line;
	line.text = text.GetUtf8();
	AddLine(std::move(line));
}
