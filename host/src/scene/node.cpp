// Nodes of the scene: the registries of node types and of live nodes, the making, linking, copying
// and freeing of nodes, and the C4DAtom, GeListNode and BaseList2D operations every node shares.
#include <cstdio>
#include <cstdlib>

#include "hosttest/harness.h"
#include "nodes/material.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
// The built-in types are set with their kinds and labels. Each replaces any entry under the same
// id.
void RegisterHostTypes(SceneState& scene)
{
	const struct
	{
		Int32 type;
		Kind kind;
		const char* label;
	} builtIn[] = {
		{Opolygon, Kind::Object, "Polygon"},
		{Olight, Kind::Object, "Light"},
		{Ocamera, Kind::Object, "Camera"},
		{Osky, Kind::Object, "Sky"},
		{Onull, Kind::Object, "Null"},
		{Ocube, Kind::Object, "Cube"},
		{Osphere, Kind::Object, "Sphere"},
		{Oplane, Kind::Object, "Plane"},
		{Tphong, Kind::Tag, "Phong"},
		{Ttexture, Kind::Tag, "Texture"},
		{Tcompositing, Kind::Tag, "Compositing"},
		{Mmaterial, Kind::Material, "Material"},
		{Xbitmap, Kind::Shader, "Bitmap"},
		{VPglobalillumination, Kind::VideoPost, "Global Illumination"},
		{Rbase, Kind::RenderData, "Render Settings"},
		{Tbasedocument, Kind::Document, "Document"},
	};
	for (const auto& t : builtIn)
	{
		NodeType type;
		type.type = t.type;
		type.kind = t.kind;
		type.label = t.label;
		scene.types[t.type] = type;
	}
	// Registered here, at the scene's first use, and not by the nodes area itself: a registration
	// that a static initialiser makes is lost when the linker drops its object from a program.
	scene.types[Mmaterial].makeExtra = &hostnodes::MakeMaterialGraphs;
}

// The registered flag lets Unregister be called again without harm.
void Register(SceneState& scene, Node* node)
{
	scene.bySerial[node->serial] = node;
	scene.byAddress[node->atom] = node;
	node->registered = true;
}

void Unregister(SceneState& scene, Node* node)
{
	if (!node->registered)
		return;
	scene.bySerial.erase(node->serial);
	scene.byAddress.erase(node->atom);
	node->registered = false;
}

// Every node of the tree below root (root included), in no particular order.
std::vector<Node*> TreeNodes(Node* root)
{
	// Breadth first over a growing vector. It is indexed by i, not iterated, so push_back during
	// the walk is allowed.
	std::vector<Node*> nodes{root};
	for (std::size_t i = 0; i < nodes.size(); ++i)
		ForEachChain(nodes[i], [&](Role, Chain& chain) {
			for (Node* n = chain.first; n != nullptr; n = n->next)
				nodes.push_back(n);
		});
	return nodes;
}

// Gives root and everything it owns to doc.
void SetDocument(Node* root, BaseDocument* doc)
{
	if (root->doc == doc)
		return;  // a tree always belongs to one document as a whole
	// Documents are never linked, so each tree's nodes share one doc.
	for (Node* n : TreeNodes(root))
		n->doc = doc;
}

// The copy keeps the source's serial and is neither registered nor linked. RegisterTree gives it a
// fresh serial only if that serial is still live. The extra, cloned by Values::Copy, is told of
// its new owner.
Node* CloneOne(const Node* src)
{
	Node* copy = new Node();
	copy->kind = src->kind;
	copy->type = src->type;
	copy->serial = src->serial;
	copy->values = src->values.Copy();
	Access::MakeFacade(copy);
	if (copy->values.extra != nullptr)
		copy->values.extra->Copied(AtomOf(copy));
	return copy;
}

// Appends at the end without Link's checks or SetDocument; used only on fresh copies in CopyTree.
void Append(Chain& chain, Node* node, Node* owner, Role role)
{
	node->owner = owner;
	node->role = role;
	node->pred = chain.last;
	node->next = nullptr;
	(chain.last != nullptr ? chain.last->next : chain.first) = node;
	chain.last = node;
}

// An entry matches when the type is equal, the depth is equal and each level's id is equal.
// Example: {type, {12000, 1000}} matches any depth-2 DescID with those ids.
bool MatchesUnwritable(const SceneState& scene, Int32 type, const DescID& id)
{
	for (const Unwritable& u : scene.unwritable)
	{
		if (u.type != type || static_cast<Int32>(u.ids.size()) != id.GetDepth())
			continue;
		bool same = true;
		for (Int32 i = 0; i < id.GetDepth() && same; ++i)
			same = u.ids[static_cast<std::size_t>(i)] == id[i].id;
		if (same)
			return true;
	}
	return false;
}
}  // namespace

// ---- types and registry ----------------------------------------------------------------------------

SceneState& Scene()
{
	// Never destroyed: the active document stays reachable until the process ends.
	static SceneState* scene = [] {
		// Built once on first use. The host types are registered and ResetScene is added to the
		// reset steps exactly once.
		auto* s = new SceneState();
		RegisterHostTypes(*s);
		hosttest::AddResetStep(ResetScene);
		return s;
	}();
	return *scene;
}

// Replaces any type already registered under the same id.
void RegisterNodeType(const NodeType& type)
{
	Scene().types[type.type] = type;
}

bool UnregisterNodeType(Int32 type)
{
	return Scene().types.erase(type) > 0;
}

const NodeType* FindNodeType(Int32 type)
{
	SceneState& scene = Scene();
	const auto it = scene.types.find(type);
	return it != scene.types.end() ? &it->second : nullptr;
}

// A freed node's serial is gone from bySerial, so links to it read as null.
Node* LiveNode(std::uint64_t serial)
{
	SceneState& scene = Scene();
	const auto it = scene.bySerial.find(serial);
	return it != scene.bySerial.end() ? it->second : nullptr;
}

Node* LiveNodeAt(const void* address)
{
	if (address == nullptr)
		return nullptr;
	SceneState& scene = Scene();
	const auto it = scene.byAddress.find(address);
	return it != scene.byAddress.end() ? it->second : nullptr;
}

// Ends the process; the callers treat ownership breaks as unrecoverable.
void Breach(const char* what)
{
	std::fprintf(stderr, "velkin host: ownership broken: %s\n", what);
	std::fflush(stderr);
	std::abort();
}

// ---- nodes ---------------------------------------------------------------------------------------

Values Values::Copy() const
{
	// Everything is copied by value except extra, which is cloned so that the two nodes never
	// share it.
	Values copy;
	copy.name = name;
	copy.data = data;
	copy.bits = bits;
	copy.pos = pos;
	copy.rot = rot;
	copy.scale = scale;
	copy.editorMode = editorMode;
	copy.renderMode = renderMode;
	copy.enabled = enabled;
	copy.channels = channels;
	copy.extra = extra != nullptr ? extra->Clone() : nullptr;
	return copy;
}

Node::Node() = default;
Node::~Node() = default;

// The undo history is cleared when a document's state goes.
DocumentState::~DocumentState()
{
	ClearUndo(*this);
}

// An unknown type, or one registered under another kind, gives null. The facade exists before doc
// is set, since doc is the facade itself. Registration comes before makeExtra and init, so they
// see a live node. A failed init frees the still-unlinked node.
Node* NewNode(Kind kind, Int32 type, bool registered)
{
	const NodeType* known = FindNodeType(type);
	if (known == nullptr || known->kind != kind)
		return nullptr;
	SceneState& scene = Scene();
	Node* node = new Node();
	node->kind = kind;
	node->type = type;
	node->serial = scene.nextSerial++;
	if (kind == Kind::Document)
		node->document = std::make_unique<DocumentState>();
	Access::MakeFacade(node);
	if (kind == Kind::Document)
		node->doc = AtomOf<BaseDocument>(node);
	if (registered)
		Register(scene, node);
	if (known->makeExtra != nullptr)
		node->values.extra = known->makeExtra(AtomOf(node));
	if (known->init != nullptr && !known->init(AtomOf(node)))
	{
		DestroyTree(node);
		return nullptr;
	}
	return node;
}

// root must be unlinked. Each node's chains are pushed and then emptied before the node is
// unregistered, its facade destroyed and the node deleted, so no freed node is reached again.
void DestroyTree(Node* root)
{
	if (root == nullptr)
		return;
	if (root->owner != nullptr)
		Breach("a node that a list holds was freed");
	SceneState& scene = Scene();
	std::vector<Node*> stack{root};
	while (!stack.empty())
	{
		Node* node = stack.back();
		stack.pop_back();
		ForEachChain(node, [&](Role, Chain& chain) {
			for (Node* n = chain.first; n != nullptr; n = n->next)
				stack.push_back(n);
			chain = Chain();
		});
		Unregister(scene, node);
		node->destroyFacade(node->atom);
		delete node;
	}
}

// Depth first over (source, copy) pairs. Materials and render data are never copied, children only
// with withChildren. The result is unlinked and unregistered and keeps the sources' serials.
Node* CopyTree(const Node* src, bool withChildren)
{
	Node* root = CloneOne(src);
	std::vector<std::pair<Node*, Node*>> stack{{const_cast<Node*>(src), root}};
	while (!stack.empty())
	{
		const auto [from, to] = stack.back();
		stack.pop_back();
		ForEachChain(from, [&, to = to](Role role, Chain& chain) {
			if ((role == Role::Children && !withChildren) || role == Role::Materials || role == Role::RenderData)
				return;
			Chain* target = ChainOf(to, role);
			for (Node* n = chain.first; n != nullptr; n = n->next)
			{
				Node* copy = CloneOne(n);
				Append(*target, copy, to, role);
				stack.emplace_back(n, copy);
			}
		});
	}
	return root;
}

// A copy of a live node gets a fresh serial, so links keep pointing at the original. A node whose
// serial is free, such as a snapshot of a freed node, gets its old serial back, so old links reach
// it again.
void RegisterTree(Node* root)
{
	SceneState& scene = Scene();
	for (Node* node : TreeNodes(root))
	{
		if (node->registered)
			continue;
		if (scene.bySerial.count(node->serial) != 0)
			node->serial = scene.nextSerial++;
		Register(scene, node);
	}
}

void UnregisterTree(Node* root)
{
	SceneState& scene = Scene();
	for (Node* node : TreeNodes(root))
		Unregister(scene, node);
}

// Materials and render data exist only on documents; on other nodes, and for Role::None, this
// gives null.
Chain* ChainOf(Node* owner, Role role)
{
	switch (role)
	{
		case Role::Children:
			return &owner->children;
		case Role::Tags:
			return &owner->tags;
		case Role::Shaders:
			return &owner->shaders;
		case Role::VideoPosts:
			return &owner->videoPosts;
		case Role::Materials:
			return owner->document != nullptr ? &owner->document->materials : nullptr;
		case Role::RenderData:
			return owner->document != nullptr ? &owner->document->renderData : nullptr;
		case Role::None:
			break;
	}
	return nullptr;
}

// Aborts on a node already held by a list, a document, or an insertion below itself.
void Link(Node* node, Node* owner, Role role, Node* pred)
{
	if (node->owner != nullptr)
		Breach("a node that a list holds was inserted again");
	if (node->kind == Kind::Document)
		Breach("a document was inserted into a list");
	if (node == owner)
		Breach("a node was inserted below itself");
	// A node that owns nodes could be asked into its own tree; only a tree outside every
	// document can be (node is in none), so only such a walk up is ever made.
	if (owner->doc == nullptr && (node->children.first || node->tags.first || node->shaders.first || node->videoPosts.first))
	{
		for (const Node* up = owner; up != nullptr; up = up->owner)
			if (up == node)
				Breach("a node was inserted below itself");
	}
	// A role the owner lacks, such as materials on an object, leaves the node unlinked without a
	// word.
	Chain* chain = ChainOf(owner, role);
	if (chain == nullptr)
		return;
	// A pred outside this owner's chain of this role is ignored, and the node goes to the front.
	if (pred != nullptr && (pred->owner != owner || pred->role != role))
		pred = nullptr;
	node->owner = owner;
	node->role = role;
	node->pred = pred;
	node->next = pred != nullptr ? pred->next : chain->first;
	(node->next != nullptr ? node->next->pred : chain->last) = node;
	(pred != nullptr ? pred->next : chain->first) = node;
	// The whole inserted tree takes the owner's document, or none if the owner is outside every
	// document.
	SetDocument(node, owner->doc);
}

// An unowned node is left as it is. Once removed, the node's tree belongs to no document.
void Unlink(Node* node)
{
	Node* owner = node->owner;
	if (owner == nullptr)
		return;
	Chain* chain = ChainOf(owner, node->role);
	(node->pred != nullptr ? node->pred->next : chain->first) = node->next;
	(node->next != nullptr ? node->next->pred : chain->last) = node->pred;
	node->owner = nullptr;
	node->role = Role::None;
	node->next = node->pred = nullptr;
	SetDocument(node, nullptr);
}

// Values and the tag, shader and video post chains are taken over from snapshot, while children
// stay as they are. Old attached nodes are detached by hand, unregistered before the snapshot's
// nodes are registered so that their serials are free again, and freed only at the end.
void RestoreFrom(Node* live, Node* snapshot)
{
	live->values = std::move(snapshot->values);
	const Role attached[] = {Role::Tags, Role::Shaders, Role::VideoPosts};
	std::vector<Node*> replaced;
	for (const Role role : attached)
	{
		Chain& chain = *ChainOf(live, role);
		for (Node* n = chain.first; n != nullptr;)
		{
			Node* next = n->next;
			// The owner is cleared so that DestroyTree at the end does not abort on these nodes.
			n->owner = n->next = n->pred = nullptr;
			n->role = Role::None;
			replaced.push_back(n);
			n = next;
		}
		chain = Chain();
	}
	for (Node* old : replaced)
		UnregisterTree(old);
	for (const Role role : attached)
	{
		Chain& from = *ChainOf(snapshot, role);
		for (Node* n = from.first; n != nullptr; n = n->next)
		{
			// Role and sibling links come from the snapshot's chain; only the owner changes.
			n->owner = live;
			RegisterTree(n);
			SetDocument(n, live->doc);
		}
		*ChainOf(live, role) = from;
		from = Chain();
	}
	for (Node* old : replaced)
		DestroyTree(old);
	// The snapshot's chains were emptied, so this frees only the snapshot node itself.
	DestroyTree(snapshot);
}

NodeExtra* GetExtra(const BaseList2D* node)
{
	const Node* n = NodeOf(node);
	return n != nullptr ? n->values.extra.get() : nullptr;
}

void SetExtra(BaseList2D* node, std::unique_ptr<NodeExtra> extra)
{
	if (Node* n = NodeOf(node))
		n->values.extra = std::move(extra);
}
}  // namespace hostscene

using hostscene::AtomOf;
using hostscene::Node;
using hostscene::NodeOf;

// ---- C4DAtom ---------------------------------------------------------------------------------------

Int32 C4DAtom::GetType() const
{
	return _node->type;
}

Bool C4DAtom::IsInstanceOf(Int32 id) const
{
	// Xbase counts as the type of every shader.
	return _node->type == id || (id == Xbase && _node->kind == hostscene::Kind::Shader);
}

// Order: depth 0 refused; unwritable ids refused; then the type's hook, where Write goes on, Done
// returns true and any other verdict false. Then each missing level's container is made. Example:
// (12000, 1000) on a light stores the string at 1000 inside a new container 12000.
Bool C4DAtom::SetParameter(const DescID& id, const GeData& t_data, DESCFLAGS_SET /*flags*/)
{
	const Int32 depth = id.GetDepth();
	if (depth == 0)
		return false;
	hostscene::SceneState& scene = hostscene::Scene();
	if (hostscene::MatchesUnwritable(scene, _node->type, id))
		return false;
	if (const hostscene::NodeType* type = hostscene::FindNodeType(_node->type); type != nullptr && type->setParameter)
	{
		const hostscene::ParameterVerdict verdict = type->setParameter(AtomOf(_node), id, t_data);
		if (verdict != hostscene::ParameterVerdict::Write)
			return verdict == hostscene::ParameterVerdict::Done;
	}
	BaseContainer* bc = &_node->values.data;
	for (Int32 i = 0; i + 1 < depth; ++i)
	{
		BaseContainer* sub = bc->GetContainerInstance(id[i].id);
		if (sub == nullptr)
		{
			bc->SetContainer(id[i].id, BaseContainer());
			sub = bc->GetContainerInstance(id[i].id);
		}
		bc = sub;
	}
	bc->SetData(id[depth - 1].id, t_data);
	return true;
}

Bool C4DAtom::GetParameter(const DescID& id, GeData& t_data, DESCFLAGS_GET /*flags*/)
{
	// Cleared first, so a miss leaves an empty value.
	t_data = GeData();
	const Int32 depth = id.GetDepth();
	const BaseContainer* bc = &_node->values.data;
	for (Int32 i = 0; bc != nullptr && i + 1 < depth; ++i)
		bc = bc->GetContainerInstance(id[i].id);
	const GeData* value = bc != nullptr && depth > 0 ? bc->GetDataPointer(id[depth - 1].id) : nullptr;
	if (value == nullptr)
		return false;
	t_data = *value;
	return true;
}

// Counted before the type's handler runs; a type without one answers true.
Bool C4DAtom::Message(Int32 type, void* data)
{
	auto& counts = _node->messages;
	auto it = counts.begin();
	while (it != counts.end() && it->first != type)
		++it;
	if (it == counts.end())
		counts.emplace_back(type, 1);
	else
		++it->second;
	const hostscene::NodeType* nodeType = hostscene::FindNodeType(_node->type);
	if (nodeType != nullptr && nodeType->message != nullptr)
		return nodeType->message(AtomOf(_node), type, data);
	return true;
}

// ---- GeListNode ------------------------------------------------------------------------------------

GeListNode* GeListNode::GetNext() const
{
	return AtomOf(NodeOf(this)->next);
}

GeListNode* GeListNode::GetPred() const
{
	return AtomOf(NodeOf(this)->pred);
}

GeListNode* GeListNode::GetUp() const
{
	const Node* node = NodeOf(this);
	// Only an object below another object has a parent here. Top-level objects, owned by the
	// document, and tags or shaders give null.
	const bool child = node->role == hostscene::Role::Children && node->owner->kind == hostscene::Kind::Object;
	return child ? AtomOf(node->owner) : nullptr;
}

GeListNode* GeListNode::GetDown() const
{
	const Node* node = NodeOf(this);
	// Nodes other than objects never report children.
	return node->kind == hostscene::Kind::Object ? AtomOf(node->children.first) : nullptr;
}

GeListNode* GeListNode::GetDownLast() const
{
	const Node* node = NodeOf(this);
	return node->kind == hostscene::Kind::Object ? AtomOf(node->children.last) : nullptr;
}

void GeListNode::Remove()
{
	hostscene::Unlink(NodeOf(this));
}

BaseDocument* GeListNode::GetDocument() const
{
	return NodeOf(this)->doc;
}

// ---- BaseList2D ------------------------------------------------------------------------------------

maxon::String BaseList2D::GetName() const
{
	return NodeOf(this)->values.name;
}

void BaseList2D::SetName(const maxon::String& name)
{
	NodeOf(this)->values.name = name;
}

BaseContainer BaseList2D::GetData() const
{
	return NodeOf(this)->values.data;
}

Bool BaseList2D::SetData(const BaseContainer& bc, Bool add)
{
	BaseContainer& data = NodeOf(this)->values.data;
	// add merges bc in; otherwise bc replaces the data, with assignment to itself skipped.
	if (add)
		data.MergeContainer(bc);
	else if (&bc != &data)
		data = bc;
	return true;
}

BaseContainer* BaseList2D::GetDataInstance()
{
	return &NodeOf(this)->values.data;
}

const BaseContainer* BaseList2D::GetDataInstance() const
{
	return &NodeOf(this)->values.data;
}

Int32 BaseList2D::GetAllBits() const
{
	return NodeOf(this)->values.bits;
}

void BaseList2D::SetAllBits(Int32 bits)
{
	NodeOf(this)->values.bits = bits;
}

void BaseList2D::SetBit(Int32 mask)
{
	NodeOf(this)->values.bits |= mask;
}

void BaseList2D::DelBit(Int32 mask)
{
	NodeOf(this)->values.bits &= ~mask;
}

Bool BaseList2D::GetBit(Int32 mask) const
{
	return (NodeOf(this)->values.bits & mask) != 0;
}

void BaseList2D::ToggleBit(Int32 mask)
{
	NodeOf(this)->values.bits ^= mask;
}

void BaseList2D::InsertShader(BaseShader* shader, BaseShader* pred)
{
	if (shader == nullptr)
		return;
	hostscene::Link(NodeOf(shader), NodeOf(this), hostscene::Role::Shaders, NodeOf(pred));
}

BaseShader* BaseList2D::GetFirstShader() const
{
	return AtomOf<BaseShader>(NodeOf(this)->shaders.first);
}
