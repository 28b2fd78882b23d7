// Node materials as the scene sees them: the extra data that holds a material's graphs. The scene
// gives it to every material of type Mmaterial when it registers the host's own types, so that a
// scene file's graphs are read in every program that reads scene files, whatever ran before and
// whatever the linker kept (node materials are part of the host, not a plug-in).
#pragma once

#include <memory>

#include "scene/scene_internal.h"

namespace hostnodes
{
// The graphs of a new material: none yet; its scene-file reader and dump (material.cpp).
std::unique_ptr<hostscene::NodeExtra> MakeMaterialGraphs(BaseList2D* material);
}  // namespace hostnodes
