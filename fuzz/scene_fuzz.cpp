// Arbitrary bytes as a scene file, loaded as a set's Lightsmith scene or the user's scene is. Each
// input is written to a file that LoadDocument reads. A load either yields no document or one whose
// dump, saved and loaded again, gives the same dump; every node it made is freed with it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "c4d.h"
#include "hosttest/harness.h"
#include "hosttest/scene.h"
#include "input_file.h"

namespace
{
BaseDocument* Load(const std::string& path)
{
	return LoadDocument(Filename(path.c_str()), SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr);
}
}  // namespace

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
	if (!hosttest::SaveScene(doc, again.Path()))
		std::abort();
	BaseDocument* reloaded = Load(again.Path());
	if (reloaded == nullptr || hosttest::SceneJson(reloaded) != dump)
		std::abort();
	KillDocument(reloaded);
	KillDocument(doc);
	if (hosttest::LiveNodeCount() != nodes)
		std::abort();
	return 0;
}
