// The scene's harness: the active document, dumps, scene files, undo inspection and the record
// of what the module asked of the host (hosttest/scene.h).
#include <string>

#include "hosttest/scene.h"
#include "core/core_internal.h"
#include "scene/scene_internal.h"

namespace hostscene
{
// The scene's step of ResetHost: a fresh active document (made at its first use) and no record.
void ResetScene()
{
	// active is cleared before its tree is freed, so the state never points at freed memory. With
	// noActive false, the next ActiveDocument makes a fresh document.
	SceneState& scene = Scene();
	Node* active = scene.active;
	scene.active = nullptr;
	DestroyTree(active);
	scene.noActive = false;
	scene.events = 0;
	scene.renderDataNotifications = 0;
	scene.running.clear();
	scene.runningQuestions.clear();
	scene.unwritable.clear();
}
}  // namespace hostscene

namespace hosttest
{
namespace
{
using hostscene::Node;
using hostscene::NodeOf;

// The old document is freed unless it is the new one. none sets noActive so that ActiveDocument
// does not quietly make another document.
void ReplaceActive(Node* doc, bool none)
{
	hostscene::SceneState& scene = hostscene::Scene();
	Node* old = scene.active;
	scene.active = doc;
	scene.noActive = none;
	if (old != doc)
		hostscene::DestroyTree(old);
}
}  // namespace

void SetActiveDocument(BaseDocument* doc)
{
	// A null doc leaves the host with no active document.
	ReplaceActive(NodeOf(doc), doc == nullptr);
}

BaseDocument* NewActiveDocument()
{
	ReplaceActive(hostscene::NewDocument(true), false);
	return GetActiveDocument();
}

// Each render data is unlinked before it is freed, because DestroyTree aborts on a node that a
// list still holds. The loop runs until the chain is empty.
void RemoveActiveRenderData()
{
	Node* doc = hostscene::ActiveDocument();
	if (doc == nullptr)
		return;
	while (Node* renderData = doc->document->renderData.first)
	{
		hostscene::Unlink(renderData);
		hostscene::DestroyTree(renderData);
	}
}

std::string SceneJson(BaseDocument* doc)
{
	// A null document dumps as the JSON literal null.
	return doc != nullptr ? hostscene::SceneDump(NodeOf(doc)) : "null";
}

bool SaveScene(BaseDocument* doc, const std::string& path, std::string* error)
{
	std::string reason;
	std::string text;
	// A file the stand-in would not read back is not written; the newline ends it.
	bool ok = doc != nullptr && hostcore::UsablePath(path, &reason) &&
		hostscene::SceneFileText(NodeOf(doc), hostcore::ReadLimit() - 1, &text, &reason);
	// The limit passed was one below ReadLimit(), so the text plus this newline still fits what
	// LoadDocument will read.
	if (ok)
	{
		text += '\n';
		ok = hostcore::ReplaceFile(path, text, &reason);
	}
	if (!ok && error != nullptr)
		*error = doc == nullptr ? "there is no document" : "cannot write " + hostcore::ShownPath(path) + ": " + reason;
	return ok;
}

bool LoadActiveScene(const std::string& path, std::string* error)
{
	// The path's bytes as they are, a NUL among them, so that LoadDocument opens exactly that file
	// or refuses the path rather than a shorter one.
	maxon::String reason;
	BaseDocument* doc = LoadDocument(Filename(hostcore::FromSystemBytes(path)),
		SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr, &reason);
	if (doc == nullptr)
	{
		if (error != nullptr)
			*error = reason.GetUtf8();
		return false;
	}
	// The previous active document is freed here.
	SetActiveDocument(doc);
	return true;
}

// Each undo group becomes one vector, in the same order. Its node is found by serial among the
// live nodes.
std::vector<std::vector<UndoRecord>> UndoGroups(BaseDocument* doc)
{
	std::vector<std::vector<UndoRecord>> groups;
	if (doc == nullptr)
		return groups;
	for (const auto& group : hostscene::LiveUndo(NodeOf(doc)))
	{
		std::vector<UndoRecord>& records = groups.emplace_back();
		for (const hostscene::UndoEntry* entry : group)
		{
			Node* node = hostscene::LiveNode(entry->serial);
			records.push_back({entry->type, node->type, node->values.name.GetUtf8(), hostscene::AtomOf(node)});
		}
	}
	return groups;
}

// A null doc means the active document.
bool Undo(BaseDocument* doc)
{
	if (doc == nullptr)
		doc = GetActiveDocument();
	return doc != nullptr && doc->DoUndo();
}

long long EventCount()
{
	return hostscene::Scene().events;
}

long long RenderDataNotifications()
{
	return hostscene::Scene().renderDataNotifications;
}

long long MessageCount(const C4DAtom* node, Int32 type)
{
	const Node* n = hostscene::LiveNodeAt(node);
	if (n == nullptr)
		return 0;
	// messages is a list of (type, count) pairs kept by C4DAtom::Message and searched in order.
	for (const auto& [messageType, count] : n->messages)
		if (messageType == type)
			return count;
	return 0;
}

long long MaterialUpdates(const BaseMaterial* mat)
{
	const Node* n = hostscene::LiveNodeAt(mat);
	return n != nullptr ? n->updates : 0;
}

long long LiveNodeCount()
{
	return static_cast<long long>(hostscene::Scene().bySerial.size());
}

// kinds is indexed by NodeKind's value, so its order must match the enum's order.
void RegisterNodeType(Int32 type, NodeKind kind, const std::string& label)
{
	static const hostscene::Kind kinds[] = {hostscene::Kind::Object, hostscene::Kind::Tag, hostscene::Kind::Material,
		hostscene::Kind::Shader, hostscene::Kind::VideoPost};
	hostscene::NodeType nodeType;
	nodeType.type = type;
	nodeType.kind = kinds[static_cast<int>(kind)];
	nodeType.label = label;
	hostscene::RegisterNodeType(nodeType);
}

bool UnregisterNodeType(Int32 type)
{
	return hostscene::UnregisterNodeType(type);
}

void SetRunning(CHECKISRUNNING type, bool running)
{
	// -1 means true for every question; 0 means false.
	hostscene::Scene().running[type] = running ? -1 : 0;
}

void SetRunningFor(CHECKISRUNNING type, long long questions)
{
	// A count of zero or less stores 0, which answers false.
	hostscene::Scene().running[type] = questions > 0 ? questions : 0;
}

long long RunningQuestions(CHECKISRUNNING type)
{
	const auto& questions = hostscene::Scene().runningQuestions;
	const auto it = questions.find(type);
	return it != questions.end() ? it->second : 0;
}

// Only each level's id is kept, so the DescID's data type and creator play no part in matching.
void MakeParameterUnwritable(Int32 type, const DescID& id)
{
	hostscene::Unwritable entry;
	entry.type = type;
	for (Int32 i = 0; i < id.GetDepth(); ++i)
		entry.ids.push_back(id[i].id);
	hostscene::Scene().unwritable.push_back(entry);
}
}  // namespace hosttest
