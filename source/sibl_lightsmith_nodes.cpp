// The Redshift node materials of Lightsmith objects: a material in Redshift's node space whose
// default graph is edited in one transaction, then inserted into the document and bound to the
// loaded object by a UVW texture tag. The illumination material replaces Redshift's default
// material node by a Standard Material fed by the card's image (and its mask); the frame
// material keeps the default node and gives it the frame colour. Every failure ends the material
// before it reaches the document and returns an error that carries its message.
#include <cstring>
#include <type_traits>

#include "redshift_ids.h"
#include "sibl.h"

namespace
{
using maxon::GraphModelRef;
using maxon::GraphNode;

// The host's material parameter that a committed Redshift illumination material gets 1 in.
constexpr Int32 MATERIAL_NODE_PARAM_1180 = 1180;

// The wait for a running material preview: a pause between two questions, and the time after
// which the preview counts as stuck, both in milliseconds of the host's timer.
constexpr Int32 PREVIEW_POLL_PAUSE = 5;
constexpr UInt32 PREVIEW_WAIT_LIMIT = 10000;

// Every wire of these graphs shows normally in all three places.
constexpr maxon::Wires NORMAL_WIRES(maxon::WIRE_MODE::NORMAL);

using FoundNodes = maxon::BaseArray<GraphNode>;

// The storage handler of CollectFoundNode's capture, which is one pointer: the reference to the
// caller's list. Copying or moving it copies that pointer; there is nothing to destroy.
maxon::Int CollectFoundNodeStorage(maxon::DELEGATE_STORAGE_MODE mode, void* target, void* source)
{
	switch (mode)
	{
		case maxon::DELEGATE_STORAGE_MODE::COPY:
		case maxon::DELEGATE_STORAGE_MODE::MOVE:
			std::memcpy(target, source, sizeof(FoundNodes*));
			return 0;
		case maxon::DELEGATE_STORAGE_MODE::DESTRUCT:
			return 0;
		case maxon::DELEGATE_STORAGE_MODE::SIZE:
			return static_cast<maxon::Int>(sizeof(FoundNodes*));
	}
	return 0;
}

// The receiver of a node search: appends every node found to found and goes on; ends the search
// with the out-of-memory error when the list cannot grow. found must outlive the receiver.
maxon::ValueReceiver<const GraphNode&> CollectFoundNode(FoundNodes& found)
{
	auto append = [&found](const GraphNode& node) -> maxon::Result<maxon::Bool> {
		iferr_scope;
		found.Append(node) iferr_return;
		return true;
	};
	using Capture = decltype(append);
	static_assert(sizeof(Capture) == sizeof(FoundNodes*) && std::is_trivially_copyable_v<Capture> &&
			std::is_trivially_destructible_v<Capture>,
		"CollectFoundNodeStorage handles a capture of one pointer");
	return maxon::ValueReceiver<const GraphNode&>(append, &CollectFoundNodeStorage);
}

// The first node of the asset in the graph (Redshift's asset ids, exact id false); an invalid
// node when the graph has none.
maxon::Result<GraphNode> FindFirstNode(const GraphModelRef& graph, const char* asset)
{
	iferr_scope;
	FoundNodes found;
	maxon::GraphModelHelper::FindNodesByAssetId(graph, maxon::Id(asset), false, CollectFoundNode(found)) iferr_return;
	if (found.IsEmpty())
		return GraphNode();
	return found[0];
}

// A node's input or output port; an invalid node when it has none of that id.
maxon::Result<GraphNode> FindInput(const GraphNode& node, const char* port)
{
	iferr_scope;
	const GraphNode inputs = node.GetInputs() iferr_return;
	return inputs.FindChild(maxon::Id(port));
}

maxon::Result<GraphNode> FindOutput(const GraphNode& node, const char* port)
{
	iferr_scope;
	const GraphNode outputs = node.GetOutputs() iferr_return;
	return outputs.FindChild(maxon::Id(port));
}

// A new node of the asset; the graph names it.
maxon::Result<GraphNode> AddNode(const GraphModelRef& graph, const char* asset)
{
	return graph.AddChild(maxon::Id(), maxon::Id(asset), maxon::DataDictionary());
}

// Wires output port from of one node to input port to of another.
maxon::Result<void> ConnectPorts(const GraphNode& fromNode, const char* from, const GraphNode& toNode, const char* to)
{
	iferr_scope;
	const GraphNode output = FindOutput(fromNode, from) iferr_return;
	const GraphNode input = FindInput(toNode, to) iferr_return;
	if (!output.IsValid() || !input.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access one or both ports."_s));
	return output.Connect(input, NORMAL_WIRES, false);
}

// The file a texture sampler reads: the "path" child of its texture input.
maxon::Result<void> SetTexturePath(const GraphNode& sampler, const Filename& path)
{
	iferr_scope;
	const GraphNode texture = FindInput(sampler, Redshift::Nodes::SAMPLER_TEX0) iferr_return;
	if (!texture.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access texture filename port."_s));
	const GraphNode file = texture.FindChild(maxon::Id(Redshift::Nodes::SAMPLER_TEX0_PATH)) iferr_return;
	if (!file.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access texture filename path."_s));
	return file.SetDefaultValue(maxon::Data(path.GetString()));
}

// Redshift's default material node, the first one the search finds.
maxon::Result<GraphNode> FindDefaultMaterialNode(const GraphModelRef& graph)
{
	iferr_scope;
	const GraphNode node = FindFirstNode(graph, Redshift::Nodes::MATERIAL) iferr_return;
	if (!node.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Could not find default Redshift material node."_s));
	return node;
}

// The illumination graph: the default material node gives way to a Standard Material that shows
// the card's image in its base colour and emission, with the entry's strength, and the mask (when
// its file exists) in its opacity.
maxon::Result<void> BuildIlluminationGraph(const GraphModelRef& graph, const LightsmithEntry& entry, const Filename& folder)
{
	namespace N = Redshift::Nodes;
	iferr_scope;
	const GraphNode defaultMaterial = FindDefaultMaterialNode(graph) iferr_return;
	defaultMaterial.Remove() iferr_return;
	const GraphNode output = FindFirstNode(graph, N::OUTPUT) iferr_return;
	if (!output.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Could not find output node."_s));

	const GraphNode standard = AddNode(graph, N::STANDARD_MATERIAL) iferr_return;
	const GraphNode image = AddNode(graph, N::TEXTURE_SAMPLER) iferr_return;
	const GraphNode imageOut = FindOutput(image, N::SAMPLER_OUTCOLOR) iferr_return;
	const GraphNode baseColor = FindInput(standard, N::STANDARD_BASE_COLOR) iferr_return;
	if (!imageOut.IsValid() || !baseColor.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access one or both ports."_s));
	imageOut.Connect(baseColor, NORMAL_WIRES, false) iferr_return;

	const GraphNode emissionColor = FindInput(standard, N::STANDARD_EMISSION_COLOR) iferr_return;
	if (!emissionColor.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access emission color port."_s));
	imageOut.Connect(emissionColor, NORMAL_WIRES, false) iferr_return;

	const GraphNode emissionWeight = FindInput(standard, N::STANDARD_EMISSION_WEIGHT) iferr_return;
	if (!emissionWeight.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access emission weight port."_s));
	emissionWeight.SetDefaultValue(maxon::Data(entry.lsmulti)) iferr_return;

	ConnectPorts(standard, N::STANDARD_OUTCOLOR, output, N::OUTPUT_SURFACE) iferr_return;

	const Filename imagePath = folder + Filename(entry.lsfile);
	if (!GeFExist(imagePath, false))
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "HDRI file for the Lightsmith does not exist."_s));
	SetTexturePath(image, imagePath) iferr_return;

	// A mask that is not named or not there is no failure: the opacity stays unconnected.
	if (entry.lsmaskfile.IsEmpty())
		return maxon::OK;
	const Filename maskPath = folder + Filename(entry.lsmaskfile);
	if (!GeFExist(maskPath, false))
		return maxon::OK;
	const GraphNode mask = AddNode(graph, N::TEXTURE_SAMPLER) iferr_return;
	ConnectPorts(mask, N::SAMPLER_OUTCOLOR, standard, N::STANDARD_OPACITY_COLOR) iferr_return;
	return SetTexturePath(mask, maskPath);
}

// The frame graph: Redshift's default graph with the frame colour in its material's diffuse
// colour, as a vector.
maxon::Result<void> BuildFrameGraph(const GraphModelRef& graph, const LightsmithEntry& entry)
{
	iferr_scope;
	const GraphNode material = FindDefaultMaterialNode(graph) iferr_return;
	const GraphNode diffuse = FindInput(material, Redshift::Nodes::MATERIAL_DIFFUSE_COLOR) iferr_return;
	if (!diffuse.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access colour port."_s));
	const Vector& color = entry.lsframecolor;
	return diffuse.SetDefaultValue(maxon::Data(maxon::Vector64(color.x, color.y, color.z)));
}

// Redshift's default graph in the material, edited for the kind in one transaction and committed.
// On an error the transaction is rolled back as it goes; the material keeps the graph.
maxon::Result<void> BuildGraph(NodeMaterial& material, Int32 kind, const LightsmithEntry& entry, const Filename& folder)
{
	iferr_scope;
	const maxon::Id space(Redshift::Nodes::SPACE);
	material.CreateDefaultGraph(space) iferr_return;
	const maxon::nodes::NodesGraphModelRef graph = material.GetGraph(space) iferr_return;
	maxon::GraphTransaction transaction = graph.BeginTransaction(maxon::DataDictionary()) iferr_return;
	if (kind == LightsmithMaterialKind::Illumination)
	{
		BuildIlluminationGraph(graph, entry, folder) iferr_return;
	}
	else
	{
		BuildFrameGraph(graph, entry) iferr_return;
	}
	return transaction.Commit(maxon::DataDictionary(), true);
}

// Waits, pausing between questions, until the host renders no material preview. A preview that
// has not finished after PREVIEW_WAIT_LIMIT is an error: the host's main thread is not held for
// good. gaveUp is the build's: once a wait has given up, later ones only ask, so a stuck preview
// holds a build once and is reported once. The timer's readings are compared unsigned, so its
// wrap-around does not end the wait early or stretch it.
maxon::Result<void> WaitForMaterialPreview(Bool& gaveUp)
{
	const UInt32 limit = gaveUp ? 0 : PREVIEW_WAIT_LIMIT;
	const UInt32 start = static_cast<UInt32>(GeGetTimer());
	while (CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING))
	{
		if (static_cast<UInt32>(GeGetTimer()) - start >= limit)
		{
			if (!gaveUp)
				ApplicationOutput("Velkin: Error - the material preview did not finish, so the Lightsmith frame materials were not made."_s);
			gaveUp = true;
			return maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Material preview did not finish."_s);
		}
		GeSleep(PREVIEW_POLL_PAUSE);
	}
	return maxon::OK;
}
}  // namespace

maxon::Result<void> SIBLDialog::MakeRedshiftLightsmithMaterial(
	BaseDocument* doc, BaseObject* object, Int32 kind, LightsmithEntry entry)
{
	iferr_scope;
	// The frame material is not made while the host renders a material preview.
	if (kind == LightsmithMaterialKind::Frame)
	{
		WaitForMaterialPreview(previewWaitGaveUp) iferr_return;
	}

	BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
	if (material == nullptr)
		iferr_throw(maxon::OutOfMemoryError(MAXON_SOURCE_LOCATION, "Could not allocate node material."_s));
	const Preset* preset = SelectedPreset();
	const Filename folder = preset != nullptr ? preset->folder : Filename();
	iferr (BuildGraph(*static_cast<NodeMaterial*>(material), kind, entry, folder))
	{
		BaseMaterial::Free(material);
		return err;
	}

	if (kind == LightsmithMaterialKind::Illumination)
	{
		material->SetParameter(DescID(MATERIAL_NODE_PARAM_1180), GeData(Int32(1)), DESCFLAGS_SET::NONE);
		material->SetName(String(SceneNames::LIGHTSMITH_ILLUMINATION));
	}
	else
	{
		material->Message(MSG_UPDATE);
		material->SetName(String(SceneNames::LIGHTSMITH_FRAME));
	}
	BindLightsmithMaterial(doc, object, material);
	return maxon::OK;
}
