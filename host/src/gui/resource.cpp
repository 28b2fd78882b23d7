// GeResource: the res folder of a plug-in, read at Init: its ids (res/c4d_symbols.h, one or more
// enums) and its strings (res/strings_en-US/c4d_strings.str, a STRINGTABLE). The reading itself
// is shared with the dialog layouts through resource_reader.h; this file holds its files and
// errors.
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "gui/resource_reader.h"

using namespace hostgui;

// ---- files and errors --------------------------------------------------------------------------

namespace hostgui::resource
{
bool ReadText(const std::string& path, std::string* text, std::string* reason)
{
	int error = 0;
	const hostcore::WholeFile read = hostcore::ReadWholeFile(path, hostcore::ReadLimit(), text, &error);
	if (read != hostcore::WholeFile::Read)
	{
		// A file that does not exist gives an empty reason, which OptionalText takes as absent
		// rather than as an error; any other failure, including going over the read limit, gets a
		// reason text.
		const bool absent = read == hostcore::WholeFile::Missing && error == ENOENT;
		*reason = absent ? std::string() : hostcore::WholeFileReason(read, error, hostcore::ReadLimit());
		return false;
	}
	// A leading UTF-8 byte order mark is dropped, so the parsers see the first token at offset 0.
	if (text->size() >= 3 && (*text)[0] == '\xEF' && (*text)[1] == '\xBB' && (*text)[2] == '\xBF')
		text->erase(0, 3);
	return true;
}

bool FileExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Errors travel as a thrown ParseError reading "file:line: what", or "file: what" when line is 0;
// LoadResourceData and LoadDescription catch it.
void Fail(const std::string& file, int line, const std::string& what)
{
	const std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
	throw ParseError{where + ": " + what};
}

// For a required file, absence and every other read failure throw.
std::string NeededText(const std::string& path)
{
	std::string text;
	std::string reason;
	if (!ReadText(path, &text, &reason))
		Fail(path, 0, reason.empty() ? "cannot be read" : reason);
	return text;
}

// For an optional file, absence returns false quietly, but a file that exists and cannot be read
// throws.
bool OptionalText(const std::string& path, std::string* text)
{
	std::string reason;
	if (ReadText(path, text, &reason))
		return true;
	if (!reason.empty())
		Fail(path, 0, reason);
	return false;
}
}  // namespace hostgui::resource

namespace
{
using namespace hostgui::resource;

ResourceData* LoadResourceData(const std::string& root, std::string* error)
{
	if (root.empty())
	{
		*error = "resource: no plug-in folder";
		return nullptr;
	}
	auto data = std::make_unique<ResourceData>();
	data->res = root + "/res";
	const std::string symbols = data->res + "/c4d_symbols.h";
	// The symbols are required and the strings optional; strings are parsed with the ids just
	// read, so names in the table resolve. If a ParseError is thrown, the unique_ptr frees the
	// partly filled data.
	try
	{
		std::string text;
		ParseSymbols(symbols, NeededText(symbols), data.get());
		const std::string strings = StringsFolder(data->res) + "/c4d_strings.str";
		if (OptionalText(strings, &text))
			ParseStrings(strings, text, *data, "STRINGTABLE", std::string(), &data->strings);
	}
	catch (const ParseError& e)
	{
		*error = e.text;
		return nullptr;
	}
	// Ownership passes to GeResource, which deletes the data in Free.
	return data.release();
}
}  // namespace

// ---- GeResource --------------------------------------------------------------------------------

GeResource::GeResource() : _data(nullptr) {}

GeResource::~GeResource() { Free(); }

Bool GeResource::Init() { return Init(GeGetPluginPath()); }

Bool GeResource::Init(const Filename& path, Bool /*regardIsStopped*/)
{
	// Earlier data is freed first, so a failed Init leaves the resource uninitialized instead of
	// holding the old strings.
	Free();
	// The path is kept even on failure, so ReloadResource retries the same folder.
	_path = path;
	std::string root;
	std::string error;
	std::string unusable;
	if (hostcore::SystemPath(path, &root, &unusable))
		_data = LoadResourceData(root, &error);
	else
		error = "resource: " + hostcore::ShownPath(path.GetSystemPath()) + ": " + unusable;
	// Covers both a path the system cannot use and a failed load; either way the error is
	// recorded, not thrown.
	if (_data == nullptr)
	{
		RecordResourceError(error);
		return false;
	}
	return true;
}

Bool GeResource::ReloadResource() { return Init(_path); }

void GeResource::Free()
{
	delete _data;
	_data = nullptr;
}

Bool GeResource::IsInitialized() const { return _data != nullptr; }

const maxon::String& GeResource::LoadString(Int32 id)
{
	// Unknown ids and an uninitialized resource both return a reference to one static empty
	// string, which stays valid for the life of the program.
	static const maxon::String empty;
	if (_data == nullptr)
		return empty;
	auto it = _data->strings.find(id);
	return it != _data->strings.end() ? it->second : empty;
}

// ---- the plug-in's folders ---------------------------------------------------------------------

Filename GeGetPluginPath()
{
	const std::string& folder = Reg().pluginFolder;
	return Filename(maxon::String::FromSystemBytes(folder.data(), static_cast<Int>(folder.size())));
}

Filename GeGetPluginResourcePath()
{
	const Filename root = GeGetPluginPath();
	// With no plug-in folder, the resource path is the relative "res".
	return root.IsPopulated() ? root + Filename("res") : Filename("res");
}
