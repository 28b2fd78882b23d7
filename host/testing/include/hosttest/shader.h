// The shader side of the harness: the registered shader plug-ins with what their descriptions hold,
// the data object behind a shader node, and two shaders of the harness's own for tests and
// velkin-host, to stand below a shader that needs a sub-shader.
// Module code never includes this header.
//
// ResetHost removes every registered shader plug-in (the harness's too); nodes of them that live
// on keep their data until they go. It also forgets the calls of HandleInitialChannel.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

namespace hosttest
{
// ---- the registered shaders -------------------------------------------------------------------

struct ShaderParameter
{
	Int32 id = 0;
	std::string type;    // the description's keyword: "SHADERLINK", "BOOL", ...
	std::string symbol;  // the id's name in the description's header
	std::string label;   // from the description's strings
};

struct RegisteredShader
{
	Int32 id = 0;
	std::string name;  // UTF-8, the menu name as registered
	Int32 info = 0;
	std::string description;  // the description resource's name
	Int32 diskLevel = 0;
	std::string title;  // the description's own label
	std::vector<ShaderParameter> parameters;
};

// The shader plug-ins registered so far, in registration order (refused registrations are not
// listed).
std::vector<RegisteredShader> RegisteredShaders();

// The data object behind a node of a registered shader (what its allocator gave); nullptr for any
// other node.
NodeData* NodeDataOf(const BaseList2D* node);

// ---- the initial channel of a shader link -----------------------------------------------------

// One call of HandleInitialChannel (c4d_shaderdata.h), which a shader that links a sub-shader
// makes from its Message.
struct InitialChannelCall
{
	const GeListNode* node = nullptr;  // the shader whose Message made the call
	Int32 id = 0;                      // the id of its shader link
	Int32 type = 0;                    // the message type
};

// The calls made since the last reset, oldest first.
const std::vector<InitialChannelCall>& InitialChannelCalls();
void ClearInitialChannelCalls();

// ---- the harness's shaders --------------------------------------------------------------------

// Colour (u, v, w) at the texture position (u, v, w): a mirror of the position shows in the colour.
inline constexpr Int32 kUvwShaderId = 1099101;
// The same colours, but its render start fails with INITRENDERRESULT::ASSETMISSING.
inline constexpr Int32 kAssetMissingShaderId = 1099102;

// Registers both ("UVW Test", "Asset Missing Test"; no parameters); after ResetHost they must be
// registered again. True when both are registered afterwards (also when they were before).
bool RegisterTestShaders();

// What a node of one of the harness's shaders has been asked since it was made.
struct TestShaderCalls
{
	int initRenders = 0;
	int freeRenders = 0;
	int samples = 0;
	Vector lastPosition;                  // the texture position of the last sample
	BaseDocument* lastDocument = nullptr;  // the document of the last render start
};
// Zeros for any other node.
TestShaderCalls TestShaderCallsOf(const BaseList2D* node);
}  // namespace hosttest
