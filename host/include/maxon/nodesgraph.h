// The graph model of node materials.
#pragma once

#include "maxon/graph.h"

namespace maxon::nodes
{
// A reference to the node graph of a material in one node space.
class NodesGraphModelRef : public GraphModelRef
{
public:
	NodesGraphModelRef() = default;
	explicit NodesGraphModelRef(std::shared_ptr<details::Graph> graph) : GraphModelRef(std::move(graph)) {}
};
}  // namespace maxon::nodes
