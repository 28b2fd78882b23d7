// Walks over the object tree of a document. A user's scene has no size limit: one parent may
// hold 100,000 objects and a chain of objects may nest as deep. So these walks neither recurse
// nor keep a stack of their own: they move along the tree's own links (down, next, pred, up),
// which costs no memory and so cannot fail halfway.
//
// Node is any type with GetDown, GetNext, GetPred and GetUp returning Node* (BaseObject, or a
// small tree in a test).
#pragma once

// Visits first, each of its following siblings and everything below them, depth first and a
// parent before its children: the order of the host's object manager. visit(node) returns
// whether to go below that node. Objects above first, and first's preceding siblings, are not
// visited. visit must not change the tree's structure.
template <typename Node, typename Visit>
void VisitObjects(Node* first, Visit visit)
{
	if (first == nullptr)
		return;
	Node* const top = first->GetUp();
	Node* node = first;
	while (node != nullptr)
	{
		if (visit(node))
		{
			if (Node* down = node->GetDown())
			{
				node = down;
				continue;
			}
		}
		// Next sibling, or the next sibling of the nearest parent that has one, without climbing
		// above first's level.
		while (node != nullptr && node->GetNext() == nullptr)
		{
			node = node->GetUp();
			if (node == top)
				return;
		}
		if (node != nullptr)
			node = node->GetNext();
	}
}

// Hands every node of a subtree to release(node), in the order in which freeing
// "everything below the object first, then (unless spareSiblings) its following siblings the same
// way, then the object itself" gives them: each node after everything below it and after the
// siblings that follow it. When release gets a node, that node has no children left and no
// following sibling left that is still to be released, so release may unlink and free it; the
// walk reads no link of a node once it has handed it over. start's preceding siblings and
// everything above start are left alone.
template <typename Node, typename Release>
void ReleaseInFreeOrder(Node* start, bool spareSiblings, Release release)
{
	if (start == nullptr)
		return;
	Node* node = start;
	for (;;)
	{
		// Forward: down to the first leaf, along the siblings (never start's, when they are
		// spared), until the last node of a chain that has nothing below it.
		while (true)
		{
			if (Node* down = node->GetDown())
				node = down;
			else if (Node* next = (node == start && spareSiblings) ? nullptr : node->GetNext())
				node = next;
			else
				break;
		}
		// Back: release the chain from its last node to its first; then its parent has nothing
		// below it any more and goes on with its own following sibling, or is released in turn.
		while (true)
		{
			if (node == start)
			{
				release(node);
				return;
			}
			Node* const pred = node->GetPred();
			Node* const up = node->GetUp();
			release(node);
			if (pred != nullptr)
			{
				node = pred;
				continue;
			}
			node = up;
			Node* const next = (node == start && spareSiblings) ? nullptr : node->GetNext();
			if (next == nullptr)
				continue;
			node = next;
			break;
		}
	}
}
