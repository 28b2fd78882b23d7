// Arbitrary bytes as a scene file, loaded as a set's Lightsmith scene or the user's scene is. Each
// input is written to a file that LoadDocument reads. A load either yields no document, with a
// reason, or one whose dump, saved and loaded again, gives the same dump (a save may only be
// refused as larger than the reader reads); every node it made is freed with it. The reader's size
// limit is lowered to kReadLimit, so that small seeds reach it on both sides: a file larger than it,
// and a file within it whose save, its links' "at" running down a deep chain, would be larger.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "c4d.h"
#include "hosttest/harness.h"
#include "hosttest/scene.h"
#include "input_file.h"

namespace
{
constexpr std::size_t kReadLimit = 64 * 1024;

BaseDocument* Load(const std::string& path)
{
	maxon::String reason;
	BaseDocument* doc = LoadDocument(Filename(path.c_str()), SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr, &reason);
	if (doc == nullptr && reason.GetUtf8().empty())
		std::abort();
	return doc;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	hosttest::SetReadLimit(kReadLimit);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static const fuzzing::InputFile input("velkin_scene_fuzz_", "scene.c4d");
	static const fuzzing::InputFile again("velkin_scene_fuzz_again_", "scene.c4d");
	if (!input.Write(data, size))
		return 0;
	const long long nodes = hosttest::LiveNodeCount();
	BaseDocument* doc = Load(input.Path());
	if (doc == nullptr)
	{
		if (hosttest::LiveNodeCount() != nodes)
			std::abort();
		return 0;
	}
	const std::string dump = hosttest::SceneJson(doc);
	hosttest::SceneTree(doc);
	std::string error;
	if (hosttest::SaveScene(doc, again.Path(), &error))
	{
		BaseDocument* reloaded = Load(again.Path());
		if (reloaded == nullptr || hosttest::SceneJson(reloaded) != dump)
			std::abort();
		KillDocument(reloaded);
	}
	else if (error.find("larger than the stand-in reads") == std::string::npos)
	{
		std::abort();
	}
	KillDocument(doc);
	if (hosttest::LiveNodeCount() != nodes)
		std::abort();
	return 0;
}
