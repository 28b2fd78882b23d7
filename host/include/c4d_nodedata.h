// The data class behind a node of a plug-in type (a shader plug-in, say): the module derives from
// NodeData, registers an allocator for it, and the host makes one object for each node of the
// type and calls it back.
//
// Decisions of the stand-in, which tests rely on:
// - The host allocates the data of a node with the registered allocator when the node is made
//   (Alloc, or a scene file that holds such a node), then calls Init; an allocator that gives
//   nullptr or an Init that returns false makes the node's Alloc give nullptr.
// - A copy of the node (an undo snapshot, or a copy of a node that owns it) gets data of its own
//   the same way: allocated, then Init on the copy. Init may write defaults into the copy's
//   container; the copy's container is then set to the original's, as the host copies a node's
//   settings after Init. Members of the data are not copied (the host's default for a type that
//   does not copy them itself), so a copy starts from what Init leaves. When the memory for a
//   copy's data cannot be had, the copy goes without data: it then renders black and answers
//   every message with true.
// - C4DAtom::Message on the node reaches Message, with the node.
// - The data object belongs to the host. It is destroyed with the node (its virtual destructor,
//   then DefaultAllocator::Free), so it must be made on the host's allocator (NewObj,
//   NewObjClear). The module's code must stay loaded while nodes of its types live; the host
//   unloads modules only when it ends.
#pragma once

#include "c4d_core.h"
#include "c4d_plugin.h"

class GeListNode;

class NodeData : public BaseData
{
public:
	// Sets up a new node's data; false refuses the node. Default: true.
	virtual Bool Init(GeListNode* /*node*/) { return true; }
	// A message sent to the node (C4DAtom::Message); its result is Message's. Default: true.
	virtual Bool Message(GeListNode* /*node*/, Int32 /*type*/, void* /*data*/) { return true; }
};

// The allocation callback handed to a registration: a new data object, or nullptr when it
// cannot be made.
using DataAllocator = NodeData*();
