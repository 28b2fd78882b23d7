// The node classes by kind: objects, tags, materials, shaders, video posts and render data, and
// the facade each kind of node is seen through.
#include "hosttest/harness.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
// Gives nullptr when the type is unregistered or registered under another kind; the harness fault
// for the kind is checked only after that. NewNode may also refuse through the type's init, and
// AtomOf passes that nullptr on.
template <typename T>
T* AllocNode(Kind kind, Int32 type, hosttest::FaultKind fault)
{
	const NodeType* known = FindNodeType(type);
	if (known == nullptr || known->kind != kind || hosttest::ShouldFail(fault))
		return nullptr;
	return AtomOf<T>(NewNode(kind, type));
}

// Takes the caller's pointer by reference and sets it to nullptr, so the caller keeps no dangling
// pointer. A nullptr is ignored. DestroyTree frees everything the node owns and expects it to be
// in no list.
template <typename T>
void FreeNode(T*& node)
{
	if (node == nullptr)
		return;
	DestroyTree(NodeOf(node));
	node = nullptr;
}

// The nr-th node of that type in a chain.
Node* NthOfType(const Chain& chain, Int32 type, Int32 nr)
{
	for (Node* n = chain.first; n != nullptr; n = n->next)
		if (n->type == type && nr-- == 0)
			return n;
	return nullptr;
}
}  // namespace

// The node and its facade point at each other. The deleter keeps the concrete T, so the facade is
// deleted as its own class although the node holds it as C4DAtom*.
template <typename T>
void Access::Bind(Node* node)
{
	T* atom = new T();
	atom->_node = node;
	node->atom = atom;
	node->destroyFacade = [](C4DAtom* a) { delete static_cast<T*>(a); };
}

// Ttexture tags and Mmaterial materials get the derived facades. The static_casts in
// TextureTag::Alloc and Material::Alloc rely on this.
void Access::MakeFacade(Node* node)
{
	switch (node->kind)
	{
		case Kind::Object:
			return Bind<BaseObject>(node);
		case Kind::Tag:
			return node->type == Ttexture ? Bind<TextureTag>(node) : Bind<BaseTag>(node);
		case Kind::Material:
			return node->type == Mmaterial ? Bind<Material>(node) : Bind<BaseMaterial>(node);
		case Kind::Shader:
			return Bind<BaseShader>(node);
		case Kind::VideoPost:
			return Bind<BaseVideoPost>(node);
		case Kind::RenderData:
			return Bind<RenderData>(node);
		case Kind::Document:
			return Bind<BaseDocument>(node);
	}
}
}  // namespace hostscene

using hostscene::AtomOf;
using hostscene::Kind;
using hostscene::Node;
using hostscene::NodeOf;
using hostscene::Role;

// ---- BaseObject ------------------------------------------------------------------------------------

BaseObject* BaseObject::Alloc(Int32 type)
{
	return hostscene::AllocNode<BaseObject>(Kind::Object, type, hosttest::FaultKind::BaseObject);
}

void BaseObject::Free(BaseObject*& op)
{
	hostscene::FreeNode(op);
}

Vector BaseObject::GetRelPos() const
{
	return NodeOf(this)->values.pos;
}

void BaseObject::SetRelPos(const Vector& v)
{
	NodeOf(this)->values.pos = v;
}

Vector BaseObject::GetRelRot() const
{
	return NodeOf(this)->values.rot;
}

void BaseObject::SetRelRot(const Vector& v)
{
	NodeOf(this)->values.rot = v;
}

Vector BaseObject::GetRelScale() const
{
	return NodeOf(this)->values.scale;
}

void BaseObject::SetRelScale(const Vector& v)
{
	NodeOf(this)->values.scale = v;
}

Int32 BaseObject::GetEditorMode() const
{
	return NodeOf(this)->values.editorMode;
}

void BaseObject::SetEditorMode(Int32 mode)
{
	NodeOf(this)->values.editorMode = mode;
}

Int32 BaseObject::GetRenderMode() const
{
	return NodeOf(this)->values.renderMode;
}

void BaseObject::SetRenderMode(Int32 mode)
{
	NodeOf(this)->values.renderMode = mode;
}

// The deform mode is the node's enabled flag, the value scene files write as "enabled".
Bool BaseObject::GetDeformMode() const
{
	return NodeOf(this)->values.enabled;
}

void BaseObject::SetDeformMode(Bool mode)
{
	NodeOf(this)->values.enabled = mode;
}

// A nullptr tag is ignored. A nullptr pred puts the tag first. Link stops the process when the tag
// is already in a list.
void BaseObject::InsertTag(BaseTag* tp, BaseTag* pred)
{
	if (tp != nullptr)
		hostscene::Link(NodeOf(tp), NodeOf(this), Role::Tags, NodeOf(pred));
}

BaseTag* BaseObject::GetFirstTag() const
{
	return AtomOf<BaseTag>(NodeOf(this)->tags.first);
}

BaseTag* BaseObject::GetTag(Int32 type, Int32 nr) const
{
	return AtomOf<BaseTag>(hostscene::NthOfType(NodeOf(this)->tags, type, nr));
}

// The tag is unlinked before it is freed because DestroyTree requires a root that is in no list. A
// missing nr-th tag does nothing.
void BaseObject::KillTag(Int32 type, Int32 nr)
{
	Node* tag = hostscene::NthOfType(NodeOf(this)->tags, type, nr);
	if (tag == nullptr)
		return;
	hostscene::Unlink(tag);
	hostscene::DestroyTree(tag);
}

// ---- tags --------------------------------------------------------------------------------------------

BaseTag* BaseTag::Alloc(Int32 type)
{
	return hostscene::AllocNode<BaseTag>(Kind::Tag, type, hosttest::FaultKind::BaseTag);
}

void BaseTag::Free(BaseTag*& tag)
{
	hostscene::FreeNode(tag);
}

// Gives a result only while the tag sits in an object's tag list. An unlinked tag gives nullptr.
BaseObject* BaseTag::GetObject() const
{
	const Node* node = NodeOf(this);
	return node->role == Role::Tags ? AtomOf<BaseObject>(node->owner) : nullptr;
}

TextureTag* TextureTag::Alloc()
{
	return static_cast<TextureTag*>(BaseTag::Alloc(Ttexture));
}

void TextureTag::Free(TextureTag*& tag)
{
	hostscene::FreeNode(tag);
}

void TextureTag::SetMaterial(BaseMaterial* mat)
{
	NodeOf(this)->values.data.SetLink(TEXTURETAG_MATERIAL, mat);
}

// The link is resolved against the tag's own document. A target that is not a material, such as a
// shader, gives nullptr rather than a wrong cast.
BaseMaterial* TextureTag::GetMaterial() const
{
	const Node* node = NodeOf(this);
	BaseList2D* linked = node->values.data.GetLink(TEXTURETAG_MATERIAL, node->doc);
	return linked != nullptr && NodeOf(linked)->kind == Kind::Material ? static_cast<BaseMaterial*>(linked) : nullptr;
}

// ---- materials -----------------------------------------------------------------------------------------

BaseMaterial* BaseMaterial::Alloc(Int32 type)
{
	return hostscene::AllocNode<BaseMaterial>(Kind::Material, type, hosttest::FaultKind::Material);
}

void BaseMaterial::Free(BaseMaterial*& mat)
{
	hostscene::FreeNode(mat);
}

// The flags are ignored. Each call only raises the node's update count, so callers can check how
// often a material was updated.
void BaseMaterial::Update(Bool /*preview*/, Bool /*rttm*/)
{
	++NodeOf(this)->updates;
}

Material* Material::Alloc()
{
	return static_cast<Material*>(BaseMaterial::Alloc(Mmaterial));
}

void Material::Free(Material*& mat)
{
	hostscene::FreeNode(mat);
}

// Only channels set here are stored, so GetChannelState can tell an explicit state from the
// default.
void Material::SetChannelState(Int32 channel, Bool state)
{
	NodeOf(this)->values.channels[channel] = state;
}

// A stored state wins, including false for color. An unset channel reads as on only for color and
// specular.
Bool Material::GetChannelState(Int32 channel) const
{
	const auto& channels = NodeOf(this)->values.channels;
	const auto it = channels.find(channel);
	if (it != channels.end())
		return it->second;
	return channel == CHANNEL_COLOR || channel == CHANNEL_SPECULAR;
}

// ---- shaders and video posts -----------------------------------------------------------------------------

BaseShader* BaseShader::Alloc(Int32 type)
{
	return hostscene::AllocNode<BaseShader>(Kind::Shader, type, hosttest::FaultKind::Shader);
}

void BaseShader::Free(BaseShader*& ps)
{
	hostscene::FreeNode(ps);
}

BaseVideoPost* BaseVideoPost::Alloc(Int32 type)
{
	return hostscene::AllocNode<BaseVideoPost>(Kind::VideoPost, type, hosttest::FaultKind::VideoPost);
}

void BaseVideoPost::Free(BaseVideoPost*& pvp)
{
	hostscene::FreeNode(pvp);
}

BaseVideoPost* RenderData::GetFirstVideoPost() const
{
	return AtomOf<BaseVideoPost>(NodeOf(this)->videoPosts.first);
}

// Same rules as InsertTag: a nullptr is ignored, and a nullptr pred puts the video post first.
void RenderData::InsertVideoPost(BaseVideoPost* pvp, BaseVideoPost* pred)
{
	if (pvp != nullptr)
		hostscene::Link(NodeOf(pvp), NodeOf(this), Role::VideoPosts, NodeOf(pred));
}
