// Node materials: the graphs of a material, one per node space, carried as the material's extra
// data. Through the scene's seams they go with the material into undo snapshots and copies, end
// with it, show in the scene dump under "graphs" and in the scene tree, and are read back from
// scene files.
#include <utility>

#include "nodes/material.h"
#include "nodes/nodes_internal.h"
#include "scene/scene_internal.h"

namespace hostnodes
{
namespace
{
using maxon::Id;
using maxon::nodes::NodesGraphModelRef;

class MaterialGraphs : public hostscene::NodeExtra
{
public:
	// In the order the material got them.
	std::vector<std::pair<Id, NodesGraphModelRef>> graphs;

	const NodesGraphModelRef* Find(const Id& space) const
	{
		for (const auto& [id, graph] : graphs)
		{
			if (id == space)
				return &graph;
		}
		return nullptr;
	}

	std::unique_ptr<hostscene::NodeExtra> Clone() const override
	{
		auto copy = std::make_unique<MaterialGraphs>();
		for (const auto& [id, graph] : graphs)
			copy->graphs.emplace_back(id, NodesGraphModelRef(CopyGraph(*graph.GetStandInGraph())));
		return copy;
	}

	// No key for a material without graphs: a standard material dumps as it always did.
	void Dump(nlohmann::ordered_json& node) const override
	{
		if (graphs.empty())
			return;
		nlohmann::ordered_json all = nlohmann::ordered_json::object();
		for (const auto& [id, graph] : graphs)
			all[id.GetCString()] = GraphToJson(*graph.GetStandInGraph());
		node["graphs"] = std::move(all);
	}

	void Describe(std::string& out, const std::string& indent) const override
	{
		for (const auto& [id, graph] : graphs)
			DescribeGraph(*graph.GetStandInGraph(), out, indent);
	}

	bool Load(const nlohmann::json& node, std::string* reason) override
	{
		const auto it = node.find("graphs");
		if (it == node.end())
			return true;
		if (!it->is_object())
		{
			*reason = "\"graphs\" is not an object";
			return false;
		}
		for (const auto& [space, value] : it->items())
		{
			std::string why;
			std::shared_ptr<maxon::details::Graph> graph = GraphFromJson(value, space, &why);
			if (graph == nullptr)
			{
				*reason = "a node graph is refused: " + why;
				return false;
			}
			graphs.emplace_back(Id(space.c_str()), NodesGraphModelRef(std::move(graph)));
		}
		return true;
	}
};

}  // namespace

std::unique_ptr<hostscene::NodeExtra> MakeMaterialGraphs(BaseList2D*) { return std::make_unique<MaterialGraphs>(); }

namespace
{
// The material's graphs; nullptr for a material of another type. A material made before the
// host's start (there is none) would get them here.
MaterialGraphs* GraphsOf(const NodeMaterial* material, bool make)
{
	if (material == nullptr || material->GetType() != Mmaterial)
		return nullptr;
	auto* graphs = dynamic_cast<MaterialGraphs*>(hostscene::GetExtra(material));
	if (graphs == nullptr && make)
	{
		auto fresh = std::make_unique<MaterialGraphs>();
		graphs = fresh.get();
		hostscene::SetExtra(const_cast<NodeMaterial*>(material), std::move(fresh));
	}
	return graphs;
}

maxon::Error NotANodeMaterial(maxon::SourceLocation where)
{
	return maxon::IllegalArgumentError(where, "the material is not a node material"_s);
}
}  // namespace
}  // namespace hostnodes

using hostnodes::GraphsOf;

Bool NodeMaterial::HasSpace(const maxon::Id& spaceId) const
{
	const hostnodes::MaterialGraphs* graphs = GraphsOf(this, false);
	return graphs != nullptr && graphs->Find(spaceId) != nullptr;
}

maxon::Result<void> NodeMaterial::CreateDefaultGraph(const maxon::Id& spaceId)
{
	if (maxon::Error e = hostnodes::Fault(hosttest::FaultKind::GraphCreate, "NodeMaterial::CreateDefaultGraph", MAXON_SOURCE_LOCATION))
		return e;
	hostnodes::MaterialGraphs* graphs = GraphsOf(this, true);
	if (graphs == nullptr)
		return hostnodes::NotANodeMaterial(MAXON_SOURCE_LOCATION);
	if (graphs->Find(spaceId) != nullptr)
		return maxon::IllegalStateError(MAXON_SOURCE_LOCATION, "the material already has a graph of node space "_s + spaceId.ToString());
	maxon::Result<std::shared_ptr<maxon::details::Graph>> graph = hostnodes::BuildDefaultGraph(spaceId);
	if (!graph.IsOk())
		return graph.GetError();
	graphs->graphs.emplace_back(spaceId, maxon::nodes::NodesGraphModelRef(std::move(graph).GetValue()));
	return maxon::OK;
}

maxon::Result<const maxon::nodes::NodesGraphModelRef&> NodeMaterial::GetGraph(const maxon::Id& spaceId) const
{
	if (maxon::Error e = hostnodes::Fault(hosttest::FaultKind::GraphGet, "NodeMaterial::GetGraph", MAXON_SOURCE_LOCATION))
		return e;
	const hostnodes::MaterialGraphs* graphs = GraphsOf(this, false);
	if (GetType() != Mmaterial)
		return hostnodes::NotANodeMaterial(MAXON_SOURCE_LOCATION);
	const maxon::nodes::NodesGraphModelRef* graph = graphs != nullptr ? graphs->Find(spaceId) : nullptr;
	if (graph == nullptr)
		return maxon::IllegalArgumentError(MAXON_SOURCE_LOCATION, "the material has no graph of node space "_s + spaceId.ToString());
	return *graph;
}
