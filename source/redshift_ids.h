// Redshift's identifiers, in one place: the plug-in whose presence says Redshift is installed,
// its video post and render engine value, its light object with the parameters the builders
// write, and the node space, node assets and ports of its node materials. What each id means
// inside Redshift is Redshift's; the module relies only on the ids and the value types.
#pragma once

#include "c4d.h"

namespace Redshift
{
// The video-post plug-in: FindPlugin(VIDEOPOST, PLUGINTYPE::VIDEOPOST) finds it when Redshift is
// installed. The same number is the RDATA_RENDERENGINE value that selects Redshift and the type
// of its video post, which is enabled while its bit BIT_VPDISABLED is clear.
inline constexpr Int32 VIDEOPOST = 1036219;
// The video post's global illumination switch (Int32, 0 or 1).
inline constexpr Int32 VIDEOPOST_GI = 60007;

// The light object: domes, sun and lights.
inline constexpr Int32 LIGHT = 1036751;

// Parameters of the light object and their types.
namespace LightParam
{
inline constexpr Int32 TYPE = 10000;  // Int32, one of LightType
inline constexpr Int32 P10009 = 10009;  // Int32
inline constexpr Int32 P10011 = 10011;  // Float: the manager's Redshift sun or light setting
inline constexpr Int32 COLOR = 11000;  // Vector
inline constexpr Int32 INTENSITY = 11004;  // Float
// Float, 0.0 or 1.0, written for domes: the lighting dome has 1.0 in the first six, the
// reflection dome in REFLECTION alone.
inline constexpr Int32 P10005 = 10005;
inline constexpr Int32 P10007 = 10007;
inline constexpr Int32 P10028 = 10028;
inline constexpr Int32 P10029 = 10029;
inline constexpr Int32 P10031 = 10031;
inline constexpr Int32 P10035 = 10035;
inline constexpr Int32 REFLECTION = 10034;
// Domes only.
inline constexpr Int32 DOME_GAMMA = 12002;  // Float
inline constexpr Int32 DOME_BACKGROUND = 12004;  // Int32
inline constexpr Int32 DOME_MULTIPLIER = 12024;  // Float
inline constexpr Int32 DOME_TEXTURE = 12000;  // custom data type DOME_TEXTURE_DTYPE
inline constexpr Int32 DOME_TEXTURE_DTYPE = 1036765;
inline constexpr Int32 DOME_TEXTURE_PATH = 1000;  // String, inside DOME_TEXTURE
}  // namespace LightParam

// Values of LightParam::TYPE.
namespace LightType
{
inline constexpr Int32 SUN = 0;
inline constexpr Int32 POINT = 1;
inline constexpr Int32 SPOT = 2;
inline constexpr Int32 DOME = 4;
}  // namespace LightType

// The dome's texture path: a String inside the dome's texture parameter.
inline DescID DomeTexturePathId()
{
	return DescID(DescLevel(LightParam::DOME_TEXTURE, LightParam::DOME_TEXTURE_DTYPE, LIGHT),
		DescLevel(LightParam::DOME_TEXTURE_PATH, DTYPE_STRING, 0));
}

// Node materials: the node space, the assets of its default graph and of the nodes the module
// adds, and their ports.
namespace Nodes
{
inline constexpr const char* SPACE = "com.redshift3d.redshift4c4d.class.nodespace";

inline constexpr const char* MATERIAL = "com.redshift3d.redshift4c4d.nodes.core.material";
inline constexpr const char* MATERIAL_DIFFUSE_COLOR = "com.redshift3d.redshift4c4d.nodes.core.material.diffuse_color";

inline constexpr const char* OUTPUT = "com.redshift3d.redshift4c4d.node.output";
inline constexpr const char* OUTPUT_SURFACE = "com.redshift3d.redshift4c4d.node.output.surface";

inline constexpr const char* STANDARD_MATERIAL = "com.redshift3d.redshift4c4d.nodes.core.standardmaterial";
inline constexpr const char* STANDARD_BASE_COLOR = "com.redshift3d.redshift4c4d.nodes.core.standardmaterial.base_color";
inline constexpr const char* STANDARD_EMISSION_COLOR =
	"com.redshift3d.redshift4c4d.nodes.core.standardmaterial.emission_color";
inline constexpr const char* STANDARD_EMISSION_WEIGHT =
	"com.redshift3d.redshift4c4d.nodes.core.standardmaterial.emission_weight";
inline constexpr const char* STANDARD_OPACITY_COLOR =
	"com.redshift3d.redshift4c4d.nodes.core.standardmaterial.opacity_color";
inline constexpr const char* STANDARD_OUTCOLOR = "com.redshift3d.redshift4c4d.nodes.core.standardmaterial.outcolor";

inline constexpr const char* TEXTURE_SAMPLER = "com.redshift3d.redshift4c4d.nodes.core.texturesampler";
inline constexpr const char* SAMPLER_TEX0 = "com.redshift3d.redshift4c4d.nodes.core.texturesampler.tex0";
inline constexpr const char* SAMPLER_TEX0_PATH = "path";  // child port of SAMPLER_TEX0
inline constexpr const char* SAMPLER_OUTCOLOR = "com.redshift3d.redshift4c4d.nodes.core.texturesampler.outcolor";
}  // namespace Nodes
}  // namespace Redshift
