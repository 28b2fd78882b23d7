// The scene side of the stand-in, shared by its files and by the areas that build on it (the
// Redshift stand-in, node materials, shader plug-ins): the node behind every facade of the scene
// classes, the registry of live nodes and of node types, and the documents' own state.
//
// Seams for other areas (include this header; never the other way round, with one exception: node
// materials are the host's own, so the scene gives Mmaterial their graphs, nodes/material.h, when it
// registers its own types, instead of trusting a static initialiser that a linker may drop):
// - Node types. Every type that Alloc accepts is registered (RegisterNodeType); the host's own
//   are registered at the scene's first use. An area registers its types (a Redshift light
//   object, a video post, a shader plug-in) with their kind and label, and may give a type:
//   - setParameter: sees every C4DAtom::SetParameter on a node of the type before the stand-in
//     writes it, and lets it be written, refuses it (SetParameter returns false) or takes it
//     over (SetParameter returns true, nothing written);
//   - message: gets every C4DAtom::Message after the stand-in counted it; its result is the
//     result of Message;
//   - makeExtra: gives each new node of the type its extra data (below), at Alloc and when a
//     scene file makes such a node;
//   - init: runs on each such new node once its extra data is in place; false and the node is
//     not made (Alloc gives nullptr, a scene file that holds it is refused), as the host does
//     for a plug-in node whose Init fails.
// - Extra data. A node can carry one NodeExtra (a node material's graphs, a plug-in's NodeData):
//   it is copied with Clone into undo snapshots and copies (and told with Copied which node
//   the copy went to, once that node has its values), put back on undo, destroyed with the
//   node, its Dump adds keys to the node in the scene dump (after the node's own keys) and its
//   Load reads them back from a scene file (into the extra that makeExtra gave the node), and
//   its Describe adds lines below the node in the scene tree.
//   SetExtra / GetExtra reach it from outside the scene files.
// - Tree walks. ForEachOwned visits a node's lists; DestroyTree and CopyTree work with an
//   explicit stack. Code that walks a tree loops the same way, never recursing per level or per
//   sibling.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "c4d.h"
#include "hosttest/harness.h"

namespace hostscene
{
enum class Kind
{
	Object,
	Tag,
	Material,
	Shader,
	VideoPost,
	RenderData,
	Document
};

// The lists of a node, and the one a node is in: an object's children (a document's top-level
// objects), tags, shaders, video posts (render data), and a document's materials and render data.
enum class Role
{
	None,
	Children,
	Tags,
	Shaders,
	VideoPosts,
	Materials,
	RenderData
};

struct Node;

struct Chain
{
	Node* first = nullptr;
	Node* last = nullptr;
};

// ---- extra data ----------------------------------------------------------------------------------

class NodeExtra
{
public:
	virtual ~NodeExtra() = default;
	// A copy for an undo snapshot or a copied node; nullptr leaves the copy without extra data.
	virtual std::unique_ptr<NodeExtra> Clone() const = 0;
	// The copy went to node, which has its facade and the original's values (the copy included).
	virtual void Copied(BaseList2D* node) { (void)node; }
	// Adds the extra's keys to the node's object in the scene dump.
	virtual void Dump(nlohmann::ordered_json& node) const { (void)node; }
	// Reads back what Dump wrote, from the node's object of a scene file; false refuses the file,
	// with the reason in *reason (never nullptr; one line, for the user; left empty, the file is
	// refused as not of the node's shape).
	virtual bool Load(const nlohmann::json& node, std::string* reason)
	{
		(void)node;
		(void)reason;
		return true;
	}
	// Adds lines for a person below the node's line in the scene tree, each starting with indent.
	virtual void Describe(std::string& out, const std::string& indent) const { (void)out; (void)indent; }
};

// ---- node types ----------------------------------------------------------------------------------

enum class ParameterVerdict
{
	Write,   // the stand-in writes the value into the node's container
	Refuse,  // nothing is written, SetParameter returns false
	Done     // the hook stored it in its own way, SetParameter returns true
};
using SetParameterHook = ParameterVerdict (*)(BaseList2D* node, const DescID& id, const GeData& value);
using MessageHook = Bool (*)(BaseList2D* node, Int32 type, void* data);
using ExtraFactory = std::unique_ptr<NodeExtra> (*)(BaseList2D* node);
using InitHook = Bool (*)(BaseList2D* node);

struct NodeType
{
	Int32 type = 0;
	Kind kind = Kind::Object;
	std::string label;  // the name people see ("Null", "Light"), in the scene tree
	SetParameterHook setParameter = nullptr;
	MessageHook message = nullptr;
	ExtraFactory makeExtra = nullptr;
	InitHook init = nullptr;
};

// Registers a type, or replaces the registration of the same id (live nodes of the type then
// follow the new hooks). The registry outlives ResetHost: types are what the host has installed.
void RegisterNodeType(const NodeType& type);
// Alloc refuses the type from then on; live nodes of it stay. False when it was not registered.
bool UnregisterNodeType(Int32 type);
// nullptr for a type that is not registered; valid until that type is registered again or
// unregistered.
const NodeType* FindNodeType(Int32 type);

// ---- nodes ---------------------------------------------------------------------------------------

// What a node is, apart from its place and its lists: the state an undo snapshot keeps.
struct Values
{
	maxon::String name;
	BaseContainer data;
	Int32 bits = 0;
	Vector pos;
	Vector rot;
	Vector scale{1.0, 1.0, 1.0};
	Int32 editorMode = MODE_UNDEF;
	Int32 renderMode = MODE_UNDEF;
	bool enabled = true;
	std::map<Int32, bool> channels;  // material channels whose state was set
	std::unique_ptr<NodeExtra> extra;

	Values Copy() const;
};

struct DocumentState;

// The stand-in's node behind a facade (C4DAtom and its classes). It owns the nodes in its
// chains; owner, next and pred are plain links. registered is false for the copies inside undo
// snapshots, which no link or search can reach.
struct Node
{
	Node();
	~Node();
	Node(const Node&) = delete;
	Node& operator=(const Node&) = delete;

	C4DAtom* atom = nullptr;
	void (*destroyFacade)(C4DAtom*) = nullptr;
	Kind kind = Kind::Object;
	Int32 type = 0;
	std::uint64_t serial = 0;
	bool registered = false;

	Node* owner = nullptr;  // the node whose chain holds this one (a document for top-level nodes)
	Role role = Role::None;
	Node* next = nullptr;
	Node* pred = nullptr;
	BaseDocument* doc = nullptr;  // the document that holds it (itself for a document)

	Chain children;
	Chain tags;
	Chain shaders;
	Chain videoPosts;

	Values values;
	std::vector<std::pair<Int32, Int64>> messages;  // message type, how often
	Int64 updates = 0;                                // BaseMaterial::Update calls
	std::unique_ptr<DocumentState> document;          // documents only
};

// The facades' private parts, for the scene's files.
struct Access
{
	static Node* Of(const C4DAtom* atom) { return atom->_node; }
	// A facade of the class the kind and type call for, bound to node.
	static void MakeFacade(Node* node);
	template <typename T>
	static void Bind(Node* node);
};

inline Node* NodeOf(const C4DAtom* atom)
{
	return atom != nullptr ? Access::Of(atom) : nullptr;
}
template <typename T = BaseList2D>
T* AtomOf(const Node* node)
{
	return node != nullptr ? static_cast<T*>(node->atom) : nullptr;
}

// A new node of a registered type of that kind, with a fresh serial; nullptr for any other type
// and when the type's init refuses it.
// With registered false it is a snapshot copy that no link reaches. A document gets its state.
Node* NewNode(Kind kind, Int32 type, bool registered = true);
// Frees root with everything it owns, children and lists, in a loop. root must not be in a list.
void DestroyTree(Node* root);
// A copy of src (values, tags, shaders, video posts and their own, and with children the
// children too) that no list holds and no link reaches, keeping the serials.
Node* CopyTree(const Node* src, bool withChildren);
// Makes the copies of a tree made by CopyTree reachable: each node takes its serial over from
// the live node that had it (which no longer counts) or, when another live node still has it,
// a new one.
void RegisterTree(Node* root);
// Makes every node of the tree unreachable for links and searches (before it is replaced).
void UnregisterTree(Node* root);
// Puts a snapshot made by CopyTree(live, false) back into live: its values, and its tags, shaders
// and video posts in place of the present ones, which are freed. The snapshot's nodes take over
// the serials (a tag keeps its identity for links and older undo entries); the snapshot is used
// up and freed.
void RestoreFrom(Node* live, Node* snapshot);

// The live node with that serial, or at that address; nullptr otherwise (any pointer may be
// asked, it is never read).
Node* LiveNode(std::uint64_t serial);
Node* LiveNodeAt(const void* address);

// The chain of owner for a role; nullptr when owner has no such list.
Chain* ChainOf(Node* owner, Role role);
// Links node (in no list) into owner's chain after pred (first when pred is nullptr) and gives
// it and everything it owns owner's document. Breaks the contract (Breach) when node is in a list.
void Link(Node* node, Node* owner, Role role, Node* pred);
// Unlinks node from its chain; it and everything it owns belong to no document from then on.
void Unlink(Node* node);
// Calls f(role, chain) for each list of node (children first, then tags, shaders, video posts,
// and a document's materials and render data).
template <typename F>
void ForEachChain(Node* node, F f);

// Stops the process: the module broke the ownership contract.
[[noreturn]] void Breach(const char* what);

NodeExtra* GetExtra(const BaseList2D* node);
void SetExtra(BaseList2D* node, std::unique_ptr<NodeExtra> extra);

// ---- documents -----------------------------------------------------------------------------------

struct UndoEntry
{
	UNDOTYPE type = UNDOTYPE::NONE;
	std::uint64_t serial = 0;
	Node* snapshot = nullptr;  // CHANGE: the copy of the node before the change (owned)
};
struct UndoGroup
{
	std::vector<UndoEntry> entries;
};

struct DocumentState
{
	~DocumentState();

	Chain materials;
	Chain renderData;
	std::vector<UndoGroup> undo;  // oldest first; the last one is open while openUndo > 0
	int openUndo = 0;
};

// A new document with one render data, or without; skips the Document fault kind.
Node* NewDocument(bool withRenderData);
// The live entries of a document's groups, oldest first; groups without one are left out.
std::vector<std::vector<const UndoEntry*>> LiveUndo(const Node* doc);
// Frees the snapshots of the entries and empties the buffer.
void ClearUndo(DocumentState& state);

// ---- the scene's state ---------------------------------------------------------------------------

struct Unwritable
{
	Int32 type = 0;
	std::vector<Int32> ids;  // the levels' ids
};

struct SceneState
{
	std::uint64_t nextSerial = 1;
	std::unordered_map<std::uint64_t, Node*> bySerial;
	std::unordered_map<const void*, Node*> byAddress;
	std::map<Int32, NodeType> types;

	Node* active = nullptr;  // the active document, the host's
	bool noActive = false;   // the harness took it away: GetActiveDocument gives nullptr

	Int64 events = 0;
	Int64 renderDataNotifications = 0;
	// True answers CheckIsRunning has left to give for an activity: -1 for good, 0 not running.
	std::map<CHECKISRUNNING, Int64> running;
	std::map<CHECKISRUNNING, Int64> runningQuestions;
	std::vector<Unwritable> unwritable;
};

// The state; the first call registers the host's node types and the scene's reset step.
SceneState& Scene();
// The scene's step of ResetHost (harness.cpp).
void ResetScene();
// The active document's node, made when there is none and the harness did not take it away.
Node* ActiveDocument();

// ---- scene files ---------------------------------------------------------------------------------

// The stand-in reads scene files whole (at most hostcore::ReadLimit(), 32 MiB) and parses them into
// a JSON tree of about ten times their size: 32 MiB holds a few hundred thousand nodes of its
// format, far more than any scene a set ships, while the tree stays within a few hundred MB. A save
// never writes a larger file.

// JSON levels a scene file may nest: two per level of objects (the node and its children), so a
// file may nest objects 500,000 deep, while a file of nothing but brackets stays within some
// hundred MB of parsed tree. A save never writes a file nested deeper.
constexpr int kMaxNesting = 1000000;

// The scene dump of a document on one line: every key of every node, links with their "at",
// then the undo buffer and the event count.
std::string SceneDump(const Node* doc);
// The text of a scene file of the document: the dump's shape without undo and events, keys at
// the reader's defaults left out. False, with the reason in *error, when it would be longer than
// limit bytes (building stops soon after the limit, so the text never grows far beyond it) or
// nested deeper than kMaxNesting, and when a node's params nest containers deeper than the reader
// takes (with the node's place).
bool SceneFileText(const Node* doc, std::size_t limit, std::string* text, std::string* error);
// A document from scene file text; nullptr with the reason in *error.
Node* SceneFromText(const std::string& text, SCENEFILTER filter, std::string* error);

// The key of a node's list in the dump and files ("children", "tags", "shaders", "videoPosts",
// "materials").
const char* ListKey(Role role);

// JSON Pointers (RFC 6901) to the nodes of a document where its dump and files place them:
// "/objects/0/children/5/tags/1", "/materials/2", "/renderData/videoPosts/0". Each list is
// numbered once, when one of its nodes is first asked for; a pointer then walks up the node's
// owners. Valid while the document's lists stay as they are.
class NodePlaces
{
public:
	explicit NodePlaces(const Node* doc) : _doc(doc) {}
	// Appends node's pointer to out; false, nothing appended, for a node the document's dump does
	// not hold (in another document or none, or a render data after the active one).
	bool Append(const Node* node, std::string& out);

private:
	std::size_t IndexOf(const Node* node);

	const Node* _doc;
	std::unordered_map<const Node*, std::size_t> _index;
	std::vector<const Node*> _path;
};

// ---- inline ----------------------------------------------------------------------------------------

template <typename F>
void ForEachChain(Node* node, F f)
{
	f(Role::Children, node->children);
	f(Role::Tags, node->tags);
	f(Role::Shaders, node->shaders);
	f(Role::VideoPosts, node->videoPosts);
	if (node->document != nullptr)
	{
		f(Role::Materials, node->document->materials);
		f(Role::RenderData, node->document->renderData);
	}
}
}  // namespace hostscene
