// velkin-host read-ibl: each .ibl file read exactly as set loading reads it, printed as one JSON
// object a line with the record's fields under their member names.
#include <iostream>

#include <nlohmann/json.hpp>

#include "app.h"
#include "hosttest/harness.h"
#include "sibl.h"

namespace velkinhost
{
namespace
{
using Json = nlohmann::ordered_json;

Json ToJson(const String& text) { return text.GetUtf8(); }
Json ToJson(const Filename& path) { return path.GetString().GetUtf8(); }
Json ToJson(const Vector& colour) { return Json::array({colour.x, colour.y, colour.z}); }
Json ToJson(Bool flag) { return flag; }
Json ToJson(Int32 number) { return number; }
Json ToJson(Float64 number) { return number; }
template <typename Entry>
Json ToJson(const EntryList<Entry>& list);

// Every field of the record under its name, in the record's order.
template <typename Record>
Json RecordToJson(const Record& record)
{
	Json out;
	VisitFields(record, [&out](const Char* name, const auto& value) { out[name] = ToJson(value); });
	return out;
}

template <typename Entry>
Json ToJson(const EntryList<Entry>& list)
{
	Json entries = Json::array();
	for (const Entry& entry : list)
		entries.push_back(RecordToJson(entry));
	return entries;
}
}  // namespace

int ReadIblCommand(const Arguments& args)
{
	bool sunFromLights = true;
	std::size_t first = 0;
	for (; first < args.size() && args[first].size() > 1 && args[first][0] == '-'; ++first)
	{
		if (args[first] == "--")
		{
			++first;
			break;
		}
		if (args[first] != "--no-sun-from-lights")
			return UsageError("read-ibl: unknown option " + hosttest::ShownPath(args[first]));
		sunFromLights = false;
	}
	if (first == args.size())
		return UsageError("read-ibl: no file given");

	SIBLDialog manager;
	manager.settings.takeSunFromLights = sunFromLights;
	int status = 0;
	for (std::size_t i = first; i < args.size(); ++i)
	{
		hosttest::ClearConsole();
		const Filename path = hosttest::PathFilename(args[i]);
		Json out;
		if (!MakePresetRecords(manager, 1))
		{
			std::cerr << "velkin-host: no memory for a record of " << hosttest::ShownPath(args[i]) << '\n';
			return 1;
		}
		const Int64 bytesRead = ReadSetInto(manager, path.GetDirectory(), path.GetFile(), 0);
		out = RecordToJson(PresetLibrary::presets[0]);
		out["bytesRead"] = bytesRead;
		ReleasePresetRecords(manager);

		std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
		// The module's console lines go to standard error, so standard output stays one JSON
		// object a line.
		for (const std::string& line : hosttest::ConsoleTexts())
			std::cerr << hosttest::ShownPath(line) << '\n';
		if (bytesRead == 0)
		{
			const std::string reason = hosttest::UnreadableReason(args[i]);
			std::cerr << "velkin-host: nothing read from " << hosttest::ShownPath(args[i]) << ": "
					  << (reason.empty() ? "the file is empty" : reason) << '\n';
			status = 1;
		}
	}
	std::cout.flush();
	return status;
}
}  // namespace velkinhost
