// What the shader side's files share beyond the host API: the registered shader plug-ins, the
// node data each of their nodes carries, and the area's reset step. Only the shader side's own
// files include it. It builds on the scene (node types, extra data) and on the gui's resource
// reader (descriptions).
#pragma once

#include <string>
#include <vector>

#include "c4d.h"
#include "gui/gui_internal.h"
#include "hosttest/shader.h"
#include "scene/scene_internal.h"

namespace hostshader
{
// ---- the registered shaders (registry.cpp) ------------------------------------------------------

struct ShaderPlugin
{
	Int32 id = 0;
	std::string name;  // UTF-8, the menu name as registered
	Int32 info = 0;
	DataAllocator* allocator = nullptr;
	std::string descriptionName;
	hostgui::Description description;
	Int32 diskLevel = 0;
};

// In registration order; ResetShaders empties it.
std::vector<ShaderPlugin>& Plugins();

// Installs a shader whose description is read already: the host's plug-in list, the scene's node
// type, the list above. False when the id is taken. The harness installs its test shaders so.
bool Install(ShaderPlugin plugin);

// The data object of a node of a registered shader; nullptr for any other node and for a copy
// that went without one.
NodeData* DataOf(const BaseList2D* node);
// The same as a ShaderData (the registrations hand the host shaders only).
ShaderData* ShaderDataOf(const BaseList2D* node);

// ---- the calls of HandleInitialChannel (render.cpp) ---------------------------------------------

// Oldest first; ResetShaders empties it.
std::vector<hosttest::InitialChannelCall>& InitialChannelCalls();

// ---- reset ------------------------------------------------------------------------------------

// Adds ResetShaders to ResetHost, once; every entry point of the area calls it first.
void UseShaderState();
// No shader plug-ins: their node types and plug-in entries are removed; live nodes of them keep
// their data until they go (harness.cpp).
void ResetShaders();
}  // namespace hostshader
