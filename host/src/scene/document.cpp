// Documents: the object tree and material list, the active document, loading scene files into
// new documents, and the host's requests that belong with the scene (EventAdd, CheckIsRunning,
// NotifyRenderDataChanged).
#include <string>

#include "core/core_internal.h"
#include "hosttest/harness.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
// The file's bytes; false with the reason for anything that is not a regular file we read whole.
bool ReadSceneFile(const std::string& path, std::string* text, std::string* error)
{
	// ReadWholeFile reads the file up to ReadLimit() and reports the system error number. For any
	// result but Read, the reason is built from that result, the error number and the limit,
	// except a folder, which gets its own wording.
	int systemError = 0;
	const hostcore::WholeFile read = hostcore::ReadWholeFile(path, hostcore::ReadLimit(), text, &systemError);
	if (read == hostcore::WholeFile::Read)
		return true;
	*error = read == hostcore::WholeFile::Folder ? "a folder, not a scene file"
												 : hostcore::WholeFileReason(read, systemError, hostcore::ReadLimit());
	return false;
}

// Gives op's node only when it is an object of this very document. An object of another document,
// or a non-object, gives null so that InsertObject falls through to its next placement.
Node* ObjectOf(const BaseDocument* doc, const BaseObject* op)
{
	Node* node = NodeOf(op);
	return node != nullptr && node->kind == Kind::Object && node->doc == doc ? node : nullptr;
}
}  // namespace

// The render data, when asked for, becomes the document's first and only render data.
Node* NewDocument(bool withRenderData)
{
	Node* doc = NewNode(Kind::Document, Tbasedocument);
	if (withRenderData)
		Link(NewNode(Kind::RenderData, Rbase), doc, Role::RenderData, nullptr);
	return doc;
}

// Made lazily on first use. noActive, set when the harness clears the active document, keeps this
// returning null instead of making a new one.
Node* ActiveDocument()
{
	SceneState& scene = Scene();
	if (scene.active == nullptr && !scene.noActive)
		scene.active = NewDocument(true);
	return scene.active;
}
}  // namespace hostscene

using hostscene::AtomOf;
using hostscene::Kind;
using hostscene::Node;
using hostscene::NodeOf;
using hostscene::Role;

// The harness's Document fault makes Alloc return null, as a failed allocation would.
BaseDocument* BaseDocument::Alloc()
{
	if (hosttest::ShouldFail(hosttest::FaultKind::Document))
		return nullptr;
	return AtomOf<BaseDocument>(hostscene::NewDocument(true));
}

BaseObject* BaseDocument::GetFirstObject() const
{
	return AtomOf<BaseObject>(NodeOf(this)->children.first);
}

BaseMaterial* BaseDocument::GetFirstMaterial() const
{
	// Reads document state, so this must be a document's node; GetActiveRenderData below relies on
	// the same.
	return AtomOf<BaseMaterial>(NodeOf(this)->document->materials.first);
}

RenderData* BaseDocument::GetActiveRenderData() const
{
	return AtomOf<RenderData>(NodeOf(this)->document->renderData.first);
}

// A null op is ignored.
void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred, Bool /*checknames*/)
{
	if (op == nullptr)
		return;
	Node* node = NodeOf(op);
	// Placement in order of preference: after pred if pred is an object of this document; else as
	// first child of parent if parent is one; else first among the top-level objects, since Link
	// with no pred inserts at the front. Example: a pred from another document and a null parent
	// put op at the top of this document.
	if (Node* after = hostscene::ObjectOf(this, pred))
		hostscene::Link(node, after->owner, Role::Children, after);
	else if (Node* under = hostscene::ObjectOf(this, parent))
		hostscene::Link(node, under, Role::Children, nullptr);
	else
		hostscene::Link(node, NodeOf(this), Role::Children, nullptr);
}

void BaseDocument::InsertMaterial(BaseMaterial* mat, BaseMaterial* pred, Bool /*checknames*/)
{
	if (mat == nullptr)
		return;
	// pred counts only if it sits in this document's material list; any other pred puts mat first.
	Node* after = NodeOf(pred);
	if (after != nullptr && (after->owner != NodeOf(this) || after->role != Role::Materials))
		after = nullptr;
	hostscene::Link(NodeOf(mat), NodeOf(this), Role::Materials, after);
}

BaseObject* BaseDocument::SearchObject(const maxon::String& str) const
{
	const Node* doc = NodeOf(this);
	// The object manager's order without a stack: down when there are children, else on to the
	// next sibling of the nearest object that has one.
	const Node* node = doc->children.first;
	// Example: top level A (children B, C) then D is visited as A, B, C, then from C up to A,
	// whose next is D.
	while (node != nullptr)
	{
		if (node->values.name == str)
			return AtomOf<BaseObject>(node);
		if (node->children.first != nullptr)
		{
			node = node->children.first;
			continue;
		}
		// Climbs until a node with a next sibling. A top-level node without one ends the walk,
		// because its owner is the document.
		while (node != nullptr && node->next == nullptr)
			node = node->owner != doc ? node->owner : nullptr;
		if (node != nullptr)
			node = node->next;
	}
	return nullptr;
}

BaseMaterial* BaseDocument::SearchMaterial(const maxon::String& str) const
{
	for (const Node* n = NodeOf(this)->document->materials.first; n != nullptr; n = n->next)
		if (n->values.name == str)
			return AtomOf<BaseMaterial>(n);
	return nullptr;
}

BaseDocument* GetActiveDocument()
{
	return AtomOf<BaseDocument>(hostscene::ActiveDocument());
}

// The fault path and every failing step leave doc null. The reason is written only on failure, and
// only when errorString is given.
BaseDocument* LoadDocument(const Filename& name, SCENEFILTER loadflags, BaseThread* /*thread*/, maxon::String* errorString)
{
	std::string error;
	Node* doc = nullptr;
	if (hosttest::ShouldFail(hosttest::FaultKind::Document))
	{
		error = "no memory for the document";
	}
	else
	{
		std::string path;
		std::string text;
		if (hostcore::SystemPath(name, &path, &error) && hostscene::ReadSceneFile(path, &text, &error))
			doc = hostscene::SceneFromText(text, loadflags, &error);
	}
	if (doc == nullptr && errorString != nullptr)
		*errorString = maxon::String(error.c_str());
	return AtomOf<BaseDocument>(doc);
}

// Null and the active document are left alone, and doc keeps its value then. The active document
// is freed only when the harness replaces it or resets.
void KillDocument(BaseDocument*& doc)
{
	Node* node = NodeOf(doc);
	if (node == nullptr || node == hostscene::Scene().active)
		return;
	hostscene::DestroyTree(node);
	doc = nullptr;
}

// ---- requests to the host --------------------------------------------------------------------

void EventAdd(EVENT /*eventflag*/)
{
	// Only counted, for EventCount.
	++hostscene::Scene().events;
}

// running holds -1 for always true (SetRunning), a positive count of true answers still to give
// (SetRunningFor), or 0/absent for false. Every question is counted whatever the answer. Example:
// SetRunningFor(t, 2) answers true, true, then false.
Bool CheckIsRunning(CHECKISRUNNING type)
{
	hostscene::SceneState& scene = hostscene::Scene();
	++scene.runningQuestions[type];
	const auto it = scene.running.find(type);
	if (it == scene.running.end() || it->second == 0)
		return false;
	if (it->second > 0)
		--it->second;
	return true;
}

void NotifyRenderDataChanged()
{
	++hostscene::Scene().renderDataNotifications;
}
