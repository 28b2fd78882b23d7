// The documents' undo buffers: groups of entries, each a snapshot of one node before it changed
// (CHANGE) or the serial of a node inserted (NEWOBJ). Entries hold serials, never addresses, so
// an entry whose node was freed since is simply not found again.
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
void FreeGroup(UndoGroup& group)
{
	for (UndoEntry& entry : group.entries)
	{
		DestroyTree(entry.snapshot);
		entry.snapshot = nullptr;
	}
	group.entries.clear();
}

bool HasLiveEntry(const UndoGroup& group)
{
	for (const UndoEntry& entry : group.entries)
		if (LiveNode(entry.serial) != nullptr)
			return true;
	return false;
}

DocumentState& StateOf(const BaseDocument* doc)
{
	return *NodeOf(doc)->document;
}
}  // namespace

void ClearUndo(DocumentState& state)
{
	for (UndoGroup& group : state.undo)
		FreeGroup(group);
	state.undo.clear();
	state.openUndo = 0;
}

std::vector<std::vector<const UndoEntry*>> LiveUndo(const Node* doc)
{
	std::vector<std::vector<const UndoEntry*>> groups;
	for (const UndoGroup& group : doc->document->undo)
	{
		std::vector<const UndoEntry*> live;
		for (const UndoEntry& entry : group.entries)
			if (LiveNode(entry.serial) != nullptr)
				live.push_back(&entry);
		if (!live.empty())
			groups.push_back(std::move(live));
	}
	return groups;
}
}  // namespace hostscene

using hostscene::Node;
using hostscene::NodeOf;

Bool BaseDocument::StartUndo()
{
	hostscene::DocumentState& state = hostscene::StateOf(this);
	if (state.openUndo++ == 0)
		state.undo.emplace_back();
	return true;
}

Bool BaseDocument::EndUndo()
{
	hostscene::DocumentState& state = hostscene::StateOf(this);
	if (state.openUndo == 0)
		return false;
	if (--state.openUndo == 0 && state.undo.back().entries.empty())
		state.undo.pop_back();
	return true;
}

Bool BaseDocument::AddUndo(UNDOTYPE type, void* data, Bool /*allowFromThread*/)
{
	hostscene::DocumentState& state = hostscene::StateOf(this);
	if (state.openUndo == 0 || (type != UNDOTYPE::CHANGE && type != UNDOTYPE::NEWOBJ))
		return false;
	Node* node = hostscene::LiveNodeAt(data);
	if (node == nullptr || node->kind == hostscene::Kind::Document || node->doc != this)
		return false;
	hostscene::UndoEntry entry;
	entry.type = type;
	entry.serial = node->serial;
	if (type == UNDOTYPE::CHANGE)
		entry.snapshot = hostscene::CopyTree(node, false);
	state.undo.back().entries.push_back(entry);
	return true;
}

Bool BaseDocument::DoUndo(Bool /*multiple*/)
{
	hostscene::DocumentState& state = hostscene::StateOf(this);
	if (state.openUndo > 0)
		return false;
	while (!state.undo.empty())
	{
		hostscene::UndoGroup group = std::move(state.undo.back());
		state.undo.pop_back();
		if (!hostscene::HasLiveEntry(group))
		{
			hostscene::FreeGroup(group);
			continue;
		}
		for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it)
		{
			Node* node = hostscene::LiveNode(it->serial);
			if (node == nullptr)
				continue;
			if (it->type == UNDOTYPE::CHANGE)
			{
				hostscene::RestoreFrom(node, it->snapshot);
				it->snapshot = nullptr;
			}
			else if (node->owner != nullptr)
			{
				// A node that no list holds is its holder's, not the document's: it stays.
				hostscene::Unlink(node);
				hostscene::DestroyTree(node);
			}
		}
		hostscene::FreeGroup(group);
		return true;
	}
	return false;
}
