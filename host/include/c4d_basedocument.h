// Documents: the object tree, the material list, the render data with its video posts, and the
// undo buffer; the active document, and loading documents from scene files.
//
// Decisions of the stand-in:
// - Undo: StartUndo opens a group and EndUndo closes it; nested calls are counted and only the
//   outermost pair opens and closes the group. A group that closes with no entries is not kept.
//   AddUndo(CHANGE, node) keeps a copy of that one node as it is (name, container, position,
//   rotation, scale, modes, enabled switch, bits, channel states, the data other parts of the
//   host attach, and its tags, shaders and video posts with their own), never of its children or
//   of the document; AddUndo(NEWOBJ, node) after the node's insertion. DoUndo reverts the last
//   group, its entries in reverse order: a CHANGE puts the copy back into the same node (the
//   node stays the same object; its tags and shaders keep their identities, the serials that
//   links hold), a NEWOBJ removes and frees the node. There is no redo.
// - An entry whose node has been freed since is forgotten: it is never touched again, does not
//   show in the buffer, and a group left without entries is dropped.
// - Each document has its own buffer: entries for the nodes of a loaded document belong to it.
#pragma once

#include "c4d_baselist.h"
#include "c4d_file.h"

class BaseMaterial;
class BaseObject;
class BaseThread;

class BaseVideoPost : public BaseList2D
{
public:
	// A new video post of a registered type (VPglobalillumination and the types other parts of
	// the host register); nullptr for any other type and when the allocation fails.
	static BaseVideoPost* Alloc(Int32 type);
	// Frees a video post that no render data holds; clears pvp.
	static void Free(BaseVideoPost*& pvp);

	BaseVideoPost* GetNext() const { return static_cast<BaseVideoPost*>(GeListNode::GetNext()); }
	BaseVideoPost* GetPred() const { return static_cast<BaseVideoPost*>(GeListNode::GetPred()); }

private:
	BaseVideoPost() = default;
	~BaseVideoPost() = default;
	friend struct hostscene::Access;
};

// Render settings (type Rbase); a video post whose BIT_VPDISABLED is clear runs when rendering.
class RenderData : public BaseList2D
{
public:
	BaseVideoPost* GetFirstVideoPost() const;
	// Attaches pvp directly after pred, or first without one (pred must be a video post of this
	// render data; another pred counts as none). The render data owns it from then on.
	void InsertVideoPost(BaseVideoPost* pvp, BaseVideoPost* pred = nullptr);

private:
	RenderData() = default;
	~RenderData() = default;
	friend struct hostscene::Access;
};

class BaseDocument : public BaseList2D
{
public:
	// A new empty document with one render data; nullptr when the allocation fails. Free it
	// with KillDocument.
	static BaseDocument* Alloc();

	BaseObject* GetFirstObject() const;
	BaseMaterial* GetFirstMaterial() const;
	// The document's render data; nullptr when it has none.
	RenderData* GetActiveRenderData() const;

	// Inserts op, which no list may hold: directly after pred when pred is an object of this
	// document, else as the first child of parent (an object of this document), else as the
	// first top-level object. The document owns op from then on. checknames is accepted and
	// ignored: names stay as given.
	void InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred, Bool checknames = false);
	// Inserts mat directly after pred (a material of this document), else first in the list.
	void InsertMaterial(BaseMaterial* mat, BaseMaterial* pred = nullptr, Bool checknames = false);

	// The first object whose name is exactly str, in the object manager's order (a parent before
	// its children, its children before its next sibling); nullptr when there is none.
	BaseObject* SearchObject(const maxon::String& str) const;
	// The first material in the list whose name is exactly str; nullptr when there is none.
	BaseMaterial* SearchMaterial(const maxon::String& str) const;

	// Undo (the decisions above). AddUndo is false, and records nothing, outside a group, for
	// a type other than CHANGE and NEWOBJ, and for data that is not a node of this document.
	Bool StartUndo();
	Bool EndUndo();
	Bool AddUndo(UNDOTYPE type, void* data, Bool allowFromThread = false);
	// Reverts the last group; false when there is none or a group is open. multiple is ignored.
	Bool DoUndo(Bool multiple = false);

private:
	BaseDocument() = default;
	~BaseDocument() = default;
	friend struct hostscene::Access;
};

// The document the user works in; nullptr when the host has none. The host owns it.
BaseDocument* GetActiveDocument();

// Reads a scene file into a new document that the caller owns (free it with KillDocument).
// The stand-in's scene files are JSON in the shape of its scene dump, whatever their suffix;
// loadflags choose what is taken: objects (with their tags and children) with OBJECTS, materials
// with MATERIALS; the render data comes along always. A link is resolved within the new
// document: to the node at its "at" (a JSON Pointer into the file), else to the first node of its
// type and name in the file; a link into what loadflags leave out is empty.
// nullptr for anything else (no file, a folder, a pipe or a device, a file larger than the
// stand-in reads, a binary scene file of the real host, text that is not JSON or not of that
// shape, a node of a type not registered, an "at" that names no node of the link's type), with
// the reason, and where in the file it lies, in *errorString when given. thread is ignored.
BaseDocument* LoadDocument(const Filename& name, SCENEFILTER loadflags, BaseThread* thread,
	maxon::String* errorString = nullptr);
// Frees a document with all it holds and clears doc. The active document cannot be killed:
// for it, and for nullptr, nothing happens.
void KillDocument(BaseDocument*& doc);
