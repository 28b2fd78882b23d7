// The Redshift stand-in's parts, shared by its files: its identifiers, the node types it adds to
// the scene and the node space it brings along.
#pragma once

#include "c4d.h"
#include "hosttest/nodes.h"
#include "scene/scene_internal.h"

namespace hostredshift
{
// Redshift's video post, also the render engine's id.
inline constexpr Int32 kVideoPost = 1036219;
// Redshift's light object (domes, sun, lights).
inline constexpr Int32 kLight = 1036751;
// The video post's global illumination switch.
inline constexpr Int32 kGiSwitch = 60007;
// The dome's texture path: (12000, kTextureDataType, kLight) -> (1000, DTYPE_STRING, 0).
inline constexpr Int32 kTexture = 12000;
inline constexpr Int32 kTextureDataType = 1036765;
inline constexpr Int32 kTexturePath = 1000;

inline constexpr const char* kNodeSpace = "com.redshift3d.redshift4c4d.class.nodespace";

// What the light object and the video post accept of SetParameter (objects.cpp).
hostscene::ParameterVerdict LightParameter(BaseList2D* node, const DescID& id, const GeData& value);
hostscene::ParameterVerdict VideoPostParameter(BaseList2D* node, const DescID& id, const GeData& value);

// Redshift's node assets with their ports.
std::vector<hosttest::NodeAsset> NodeAssets();
// The node space with its default graph, holding `materialNodes` material nodes (at least one).
hosttest::NodeSpace NodeSpace(int materialNodes);
}  // namespace hostredshift
