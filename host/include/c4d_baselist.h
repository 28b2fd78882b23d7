// The node classes every scene element derives from: C4DAtom (type, parameters, messages),
// GeListNode (its place in a list or tree) and BaseList2D (name, settings container, bits,
// shaders). Objects, tags, materials, shaders, video posts, render data and documents are all
// BaseList2D.
//
// Decisions of the stand-in, which tests rely on:
// - Ownership moves only through the host's contract: Alloc gives a node to the caller, an
//   insertion (InsertObject, InsertMaterial, InsertTag, InsertShader, InsertVideoPost) takes it,
//   Remove gives it back, Free ends it together with everything it owns. Objects own their
//   children, tags and shaders; materials, tags and shaders own their shaders; render data owns
//   its video posts; a document owns its objects, materials and render data. Inserting a node
//   that is already inserted, or freeing a node that a list still holds, breaks the contract:
//   the stand-in stops the process with a message on standard error, as the host's debug break
//   would, and never repairs it.
// - A new node's settings container is empty: the stand-in has no descriptions and writes no
//   defaults. Readers get the default they pass to the container's getters; the few getters of
//   the node classes that have a host default say it next to them.
// - Links in containers (BaseContainer::SetLink, GeData(BaseList2D*)) are weak, as the host's
//   links are: each node has a serial number that is never used again, a link keeps the serial,
//   and a link to a node that has been freed resolves to nothing.
// - The scene belongs to the host's main thread; its calls are not made from other threads.
// - Walks over a tree (freeing, copying, searching, dumping, loading) are loops, never one call
//   per level or per sibling: a scene may hold 100,000 objects under one parent or nested
//   100,000 deep.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "ge_prepass.h"
#include "lib_description.h"

class BaseDocument;
class BaseShader;

namespace hostscene
{
struct Node;
struct Access;
}  // namespace hostscene

// The classes are facades without virtual functions or members of their own: all state lives
// behind C4DAtom, so a node may be used through any class of its kind (a material as
// NodeMaterial, say), as the host allows.
class C4DAtom
{
public:
	C4DAtom(const C4DAtom&) = delete;
	C4DAtom& operator=(const C4DAtom&) = delete;

	Int32 GetType() const;
	// True for the node's own type and, for every shader, Xbase.
	Bool IsInstanceOf(Int32 id) const;

	// One level: the value goes into the node's container under the id. Two levels: into a
	// container stored under the first level's id (made when missing, its own id 0), under the
	// second level's id; deeper ids nest the same way. Data types and creators of the levels
	// are not checked. False, with nothing written, for an empty id and for a parameter that the
	// node's type does not let be written (a type of another part of the host may refuse some).
	Bool SetParameter(const DescID& id, const GeData& t_data, DESCFLAGS_SET flags);
	// The value stored at the id (read as SetParameter writes it): true with the value; false
	// with an empty GeData when nothing is stored there (the stand-in knows no defaults).
	Bool GetParameter(const DescID& id, GeData& t_data, DESCFLAGS_GET flags);

	// Sends a message to the node (MSG_UPDATE after a change). The stand-in counts it for the
	// harness and hands it to the node's type when that type handles messages; true otherwise.
	Bool Message(Int32 type, void* data = nullptr);

protected:
	C4DAtom() = default;
	~C4DAtom() = default;

private:
	friend struct hostscene::Access;
	hostscene::Node* _node = nullptr;
};

// A node's place: its list (next and previous), its parent and first child (objects only).
// Every navigation gives nullptr at the ends.
class GeListNode : public C4DAtom
{
public:
	GeListNode* GetNext() const;
	GeListNode* GetPred() const;
	// The parent object of an object; nullptr for a top-level object and for every other node.
	GeListNode* GetUp() const;
	// The first (last) child of an object; nullptr for every other node.
	GeListNode* GetDown() const;
	GeListNode* GetDownLast() const;
	// Unlinks the node (with everything it owns) from its list: the caller owns it again. A node
	// that is not inserted, and a document, stay as they are.
	void Remove();
	// The document the node is inserted in (directly or through its owners); the document
	// itself for a document; nullptr for a node that no document holds.
	BaseDocument* GetDocument() const;

protected:
	GeListNode() = default;
	~GeListNode() = default;
	friend struct hostscene::Access;
};

class BaseList2D : public GeListNode
{
public:
	BaseList2D* GetNext() const { return static_cast<BaseList2D*>(GeListNode::GetNext()); }
	BaseList2D* GetPred() const { return static_cast<BaseList2D*>(GeListNode::GetPred()); }

	maxon::String GetName() const;
	void SetName(const maxon::String& name);

	// A copy of the settings container.
	BaseContainer GetData() const;
	// add true merges bc into the container (entries of bc replace those with the same id, the
	// others stay); add false replaces the container. Always true.
	Bool SetData(const BaseContainer& bc, Bool add = true);
	// The node's own container; valid as long as the node lives.
	BaseContainer* GetDataInstance();
	const BaseContainer* GetDataInstance() const;

	// Node bits (BIT_VPDISABLED and others); a new node has none set.
	Int32 GetAllBits() const;
	void SetAllBits(Int32 bits);
	void SetBit(Int32 mask);
	void DelBit(Int32 mask);
	Bool GetBit(Int32 mask) const;
	void ToggleBit(Int32 mask);

	// Attaches shader to this node, directly after pred or first without one (pred must be a
	// shader of this node; another pred counts as none). The node owns it from then on.
	void InsertShader(BaseShader* shader, BaseShader* pred = nullptr);
	BaseShader* GetFirstShader() const;

protected:
	BaseList2D() = default;
	~BaseList2D() = default;
	friend struct hostscene::Access;
};
