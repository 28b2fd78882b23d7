// Searches over a graph model.
#pragma once

#include "c4d_core.h"
#include "maxon/delegate.h"
#include "maxon/graph.h"

namespace maxon
{
class GraphModelHelper
{
public:
	// Hands every true node (ports have no asset) whose asset id matches to callback, in the
	// graph's order of its nodes (the order they were added in). exactId true: the asset id is
	// assetId. exactId false (the stand-in's rule): also a versioned asset, whose id is assetId
	// followed by "," and a version. Returns true when every node was seen, false when the
	// callback stopped the search; the callback's error ends the search with that error. An
	// error for a null graph.
	static Result<Bool> FindNodesByAssetId(const GraphModelRef& graph, const Id& assetId, Bool exactId,
		const ValueReceiver<const GraphNode&>& callback);
};
}  // namespace maxon
