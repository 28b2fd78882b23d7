// Redshift's node space: the assets a Redshift node material is made of and the default graph
// of a new material. Ports are named "<asset>.<port>", as Redshift names them; a texture input
// has child ports. The default graph has a displacement node in front of the material node, so
// that a search has to find the material node rather than take the graph's first node.
#include <string>

#include "redshift/redshift_internal.h"

namespace hostredshift
{
namespace
{
const std::string kCore = "com.redshift3d.redshift4c4d.nodes.core.";
const std::string kOutput = "com.redshift3d.redshift4c4d.node.output";

hosttest::NodeAsset Asset(const std::string& id, std::vector<hosttest::PortSpec> inputs, std::vector<std::string> outputs)
{
	hosttest::NodeAsset asset{id, {}, {}};
	for (hosttest::PortSpec& port : inputs)
	{
		port.id = id + "." + port.id;
		asset.inputs.push_back(std::move(port));
	}
	for (const std::string& port : outputs)
		asset.outputs.push_back({id + "." + port, {}});
	return asset;
}

// A texture input: the file's path with what is read with it.
hosttest::PortSpec Texture(const std::string& id)
{
	return {id, {{"path", {}}, {"colorspace", {}}, {"layer", {}}}};
}
}  // namespace

std::vector<hosttest::NodeAsset> NodeAssets()
{
	return {
		Asset(kCore + "material",
			{{"diffuse_color", {}}, {"diffuse_weight", {}}, {"refl_color", {}}, {"refl_roughness", {}}, {"opacity_color", {}},
				{"bump_input", {}}},
			{"outcolor"}),
		Asset(kOutput, {{"surface", {}}, {"displacement", {}}, {"volume", {}}}, {}),
		Asset(kCore + "displacement", {{"texmap", {}}, {"scale", {}}}, {"out"}),
		Asset(kCore + "standardmaterial",
			{{"base_color", {}}, {"base_color_weight", {}}, {"metalness", {}}, {"refl_color", {}}, {"refl_roughness", {}},
				{"emission_color", {}}, {"emission_weight", {}}, {"opacity_color", {}}, {"bump_input", {}}},
			{"outcolor"}),
		Asset(kCore + "texturesampler", {Texture("tex0"), {"scale", {}}, {"offset", {}}, {"rotate", {}}},
			{"outcolor", "outalpha"}),
	};
}

hosttest::NodeSpace NodeSpace(int materialNodes)
{
	hosttest::NodeSpace space{kNodeSpace, {}, {}};
	space.nodes.push_back({"displacement", kCore + "displacement"});
	space.nodes.push_back({"material", kCore + "material"});
	space.nodes.push_back({"output", kOutput});
	for (int i = 2; i <= materialNodes; ++i)
		space.nodes.push_back({"material" + std::to_string(i), kCore + "material"});
	space.wires.push_back({"material", kCore + "material.outcolor", "output", kOutput + ".surface"});
	space.wires.push_back({"displacement", kCore + "displacement.out", "output", kOutput + ".displacement"});
	return space;
}
}  // namespace hostredshift
