// Materials of the document's material list; the standard material (Mmaterial) is a Material and a
// NodeMaterial.
#pragma once

#include "c4d_baselist.h"
#include "maxon/nodesgraph.h"

class BaseMaterial : public BaseList2D
{
public:
	// A new material of a registered material type (Mmaterial gives a Material); nullptr for any
	// other type and when the allocation fails.
	static BaseMaterial* Alloc(Int32 type);
	// Frees a material that no document holds, with its shaders; clears mat.
	static void Free(BaseMaterial*& mat);

	BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GeListNode::GetNext()); }
	BaseMaterial* GetPred() const { return static_cast<BaseMaterial*>(GeListNode::GetPred()); }

	// Recomputes the previews; the stand-in counts the calls for the harness.
	void Update(Bool preview, Bool rttm);

protected:
	BaseMaterial() = default;
	~BaseMaterial() = default;
	friend struct hostscene::Access;
};

// A material that holds node graphs, one per node space. Every material of type Mmaterial is
// one (the standard material and the node material are one kind of node in the host): a
// BaseMaterial of that type may be cast to NodeMaterial. The graphs are part of the material:
// they go with it into undo snapshots and copies, and end with it. For a material of another type
// every call returns an IllegalArgumentError (HasSpace false).
class NodeMaterial : public BaseMaterial
{
public:
	// Whether the material holds a graph of that node space.
	Bool HasSpace(const maxon::Id& spaceId) const;
	// Adds the node space's default graph. An error for a space the host does not know or one the
	// material already holds a graph of.
	maxon::Result<void> CreateDefaultGraph(const maxon::Id& spaceId);
	// The graph of that node space; an error when the material holds none. The reference stays
	// valid while the material holds the graph (an undo that puts the material back gives it new
	// references).
	maxon::Result<const maxon::nodes::NodesGraphModelRef&> GetGraph(const maxon::Id& spaceId) const;

protected:
	NodeMaterial() = default;
	~NodeMaterial() = default;
	friend struct hostscene::Access;
};

class Material : public NodeMaterial
{
public:
	// A new standard material (Mmaterial); nullptr when the allocation fails.
	static Material* Alloc();
	static void Free(Material*& mat);

	// Channels by number (CHANNEL_COLOR, ...). A channel never set has the host's default for a
	// new material: colour and specular on, every other channel off.
	void SetChannelState(Int32 channel, Bool state);
	Bool GetChannelState(Int32 channel) const;

private:
	Material() = default;
	~Material() = default;
	friend struct hostscene::Access;
};
