// The scene side of the harness: the active document, the scene dump and tree print, scene
// files, the undo buffer, and the record of refresh requests, notifications and messages.
// Module code never includes this header.
//
// ResetHost brings the scene back to a fresh start: a new active document, empty, with one render
// data that holds no video posts; no events, notifications or questions counted; every parameter
// writable; CheckIsRunning false for everything. Documents that LoadDocument gave out are their
// holders' and stay. Faults: FailNext with FaultKind::BaseObject, BaseTag, Material, Shader,
// VideoPost (the nodes' Alloc) and Document (BaseDocument::Alloc, LoadDocument).
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

namespace hosttest
{
// ---- the active document ---------------------------------------------------------------------

// Makes doc the active document; the host owns it from then on and the one before is killed.
// doc must be a document nothing else holds (from LoadDocument or BaseDocument::Alloc).
// nullptr: the host has no active document (GetActiveDocument gives nullptr) until the next
// SetActiveDocument, NewActiveDocument or ResetHost.
void SetActiveDocument(BaseDocument* doc);
// A new empty active document with render data; the one before is killed.
BaseDocument* NewActiveDocument();
// Frees the active document's render data: it has none from then on.
void RemoveActiveRenderData();

// ---- dumps -------------------------------------------------------------------------------------

// The scene dump of a document on one line (its shape heads host/src/scene/scene_json.cpp):
// {"objects":[...],"materials":[...],"renderData":NODE-or-null,"undo":[[ENTRY...]...],"events":N},
// every key of every node, links as {"type","name","at"}. "null" for nullptr.
std::string SceneJson(BaseDocument* doc);
// The document as a person reads it, like the host's object and material managers: one line an
// object, indented by its depth, with its type and the values that matter; then the materials and
// the render data.
std::string SceneTree(BaseDocument* doc);

// ---- scene files -------------------------------------------------------------------------------

// Writes the document as a scene file: the dump without undo and events, keys at the reader's
// defaults left out (the shape heads host/src/scene/scene_json.cpp). The text goes to a temporary
// file beside path, renamed over it once written and flushed (host/src/core/replace_file.cpp).
// False, with the reason in *error ("cannot write PATH: ..."), when the file cannot be written,
// when path is a folder, FIFO or device or holds a NUL (UsablePath), or when the file would be
// larger than LoadDocument reads; the file at path is then as it was.
bool SaveScene(BaseDocument* doc, const std::string& path, std::string* error = nullptr);
// Loads a scene file (objects, materials and render data) and makes it the active document; the
// one before is killed. False, with the reason in *error (LoadDocument's: what is wrong and where
// in the file), when LoadDocument yields nothing or path holds a NUL (UsablePath); the active
// document then stays.
bool LoadActiveScene(const std::string& path, std::string* error = nullptr);

// ---- undo --------------------------------------------------------------------------------------

struct UndoRecord
{
	UNDOTYPE type = UNDOTYPE::NONE;
	Int32 nodeType = 0;
	std::string name;  // the node's name now (UTF-8)
	BaseList2D* node = nullptr;
};
// The document's undo groups, oldest first, as the dump shows them: entries whose node was freed
// are left out, and so are groups left without entries.
std::vector<std::vector<UndoRecord>> UndoGroups(BaseDocument* doc);
// Undo in the document (the active one for nullptr), as the user's undo: DoUndo.
bool Undo(BaseDocument* doc = nullptr);

// ---- records -----------------------------------------------------------------------------------

// EventAdd and NotifyRenderDataChanged calls since the reset.
long long EventCount();
long long RenderDataNotifications();
// Messages of that type sent to a node (C4DAtom::Message) while it lives.
long long MessageCount(const C4DAtom* node, Int32 type);
// BaseMaterial::Update calls on a material.
long long MaterialUpdates(const BaseMaterial* mat);
// Nodes alive now, in every document, outside any and in no undo snapshot.
long long LiveNodeCount();

// ---- node types -------------------------------------------------------------------------------

enum class NodeKind
{
	Object,
	Tag,
	Material,
	Shader,
	VideoPost
};
// Installs a node type (of a plug-in, or of another part of the host) so that the Alloc of its
// kind accepts it and scene files may hold it; label names it in SceneTree. A type registered
// again is replaced. Registrations outlive ResetHost, as installed plug-ins do.
void RegisterNodeType(Int32 type, NodeKind kind, const std::string& label);
// Alloc refuses the type from then on; false when it was not registered.
bool UnregisterNodeType(Int32 type);

// ---- host answers ------------------------------------------------------------------------------

// What CheckIsRunning answers for that activity from now on (false until set).
void SetRunning(CHECKISRUNNING type, bool running);
// The activity runs for the next `questions` questions about it (true), then it has ended (false).
void SetRunningFor(CHECKISRUNNING type, long long questions);
// How often CheckIsRunning was asked about it since the reset.
long long RunningQuestions(CHECKISRUNNING type);

// From now on SetParameter refuses (returns false, writes nothing) that parameter of every node of
// that type; the parameter is matched by the ids of its levels, whatever their data types and
// creators.
void MakeParameterUnwritable(Int32 type, const DescID& id);
}  // namespace hosttest
