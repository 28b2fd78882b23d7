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

Json LightToJson(const PresetLight& light)
{
	Json out;
	out["lightname"] = ToJson(light.lightname);
	out["lightcolor"] = ToJson(light.lightcolor);
	out["lightmulti"] = light.lightmulti;
	out["lightu"] = light.lightu;
	out["lightv"] = light.lightv;
	return out;
}

Json LightsmithToJson(const LightsmithEntry& entry)
{
	Json out;
	out["lsname"] = ToJson(entry.lsname);
	out["lsfile"] = ToJson(entry.lsfile);
	out["lsmaskfile"] = ToJson(entry.lsmaskfile);
	out["lswidth"] = entry.lswidth;
	out["lsheight"] = entry.lsheight;
	out["lsareawidth"] = entry.lsareawidth;
	out["lsareaheight"] = entry.lsareaheight;
	out["lscolor"] = ToJson(entry.lscolor);
	out["lsmulti"] = entry.lsmulti;
	out["lsobjectfile"] = ToJson(entry.lsobjectfile);
	out["lsframefile"] = ToJson(entry.lsframefile);
	out["lsframecolor"] = ToJson(entry.lsframecolor);
	out["lsscale"] = entry.lsscale;
	out["lsshape"] = entry.lsshape;
	return out;
}

Json PresetToJson(const Preset& p)
{
	Json out;
	out["folder"] = ToJson(p.folder);
	out["iblFile"] = ToJson(p.iblFile);
	out["icofile"] = ToJson(p.icofile);
	out["previewfile"] = ToJson(p.previewfile);
	out["name"] = ToJson(p.name);
	out["author"] = ToJson(p.author);
	out["location"] = ToJson(p.location);
	out["comment"] = ToJson(p.comment);
	out["geolat"] = ToJson(p.geolat);
	out["geolong"] = ToJson(p.geolong);
	out["link"] = ToJson(p.link);
	out["date"] = ToJson(p.date);
	out["time"] = ToJson(p.time);
	out["height"] = p.height;
	out["north"] = p.north;
	out["bgfile"] = ToJson(p.bgfile);
	out["bgmap"] = p.bgmap;
	out["bgu"] = p.bgu;
	out["bgv"] = p.bgv;
	out["bgheight"] = p.bgheight;
	out["evfile"] = ToJson(p.evfile);
	out["evmap"] = p.evmap;
	out["evu"] = p.evu;
	out["evv"] = p.evv;
	out["evheight"] = p.evheight;
	out["evmulti"] = p.evmulti;
	out["evgamma"] = p.evgamma;
	out["reffile"] = ToJson(p.reffile);
	out["refmap"] = p.refmap;
	out["refu"] = p.refu;
	out["refv"] = p.refv;
	out["refheight"] = p.refheight;
	out["refmulti"] = p.refmulti;
	out["refgamma"] = p.refgamma;
	out["hasSun"] = p.hasSun;
	out["suncolor"] = ToJson(p.suncolor);
	out["sunmulti"] = p.sunmulti;
	out["sunu"] = p.sunu;
	out["sunv"] = p.sunv;
	// Lists only up to their counts, as every reader of the record takes them.
	out["lightCount"] = p.lightCount;
	Json lights = Json::array();
	for (Int32 i = 0; i < p.lightCount && i < p.lights.GetCount(); ++i)
		lights.push_back(LightToJson(p.lights[i]));
	out["lights"] = std::move(lights);
	out["lightsmithCount"] = p.lightsmithCount;
	Json lightsmiths = Json::array();
	for (Int32 i = 0; i < p.lightsmithCount && i < p.lightsmiths.GetCount(); ++i)
		lightsmiths.push_back(LightsmithToJson(p.lightsmiths[i]));
	out["lightsmiths"] = std::move(lightsmiths);
	return out;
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
			return UsageError("read-ibl: unknown option " + args[first]);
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
		const Filename path(String(args[i].c_str()));
		Json out;
		if (!MakePresetRecords(manager, 1))
		{
			std::cerr << "velkin-host: no memory for a record of " << args[i] << '\n';
			return 1;
		}
		const Int64 bytesRead = ReadSetInto(manager, path.GetDirectory(), path.GetFile(), 0);
		out = PresetToJson(PresetLibrary::presets[0]);
		out["bytesRead"] = bytesRead;
		ReleasePresetRecords(manager);

		std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
		// The module's console lines go to standard error, so standard output stays one JSON
		// object a line.
		for (const std::string& line : hosttest::ConsoleTexts())
			std::cerr << line << '\n';
		if (bytesRead == 0)
		{
			std::cerr << "velkin-host: nothing read from " << args[i] << '\n';
			status = 1;
		}
	}
	std::cout.flush();
	return status;
}
}  // namespace velkinhost
