// Objects of the scene: the tree of the object manager, with position, rotation, scale,
// visibility and the enabled switch, and the tags each object carries.
#pragma once

#include "c4d_baselist.h"

class BaseTag;

class BaseObject : public BaseList2D
{
public:
	// A new object of a registered object type (Onull, Olight, ... and the types other parts of
	// the host register); nullptr for any other type and when the allocation fails.
	static BaseObject* Alloc(Int32 type);
	// Frees an object that no list holds, with its children, tags and shaders; clears op.
	// Free(nullptr) does nothing.
	static void Free(BaseObject*& op);

	BaseObject* GetNext() const { return static_cast<BaseObject*>(GeListNode::GetNext()); }
	BaseObject* GetPred() const { return static_cast<BaseObject*>(GeListNode::GetPred()); }
	BaseObject* GetUp() const { return static_cast<BaseObject*>(GeListNode::GetUp()); }
	BaseObject* GetDown() const { return static_cast<BaseObject*>(GeListNode::GetDown()); }
	BaseObject* GetDownLast() const { return static_cast<BaseObject*>(GeListNode::GetDownLast()); }

	// Relative to the parent. Rotation is heading, pitch, bank in radians. A new object stands
	// at (0, 0, 0), unrotated, with scale (1, 1, 1).
	Vector GetRelPos() const;
	void SetRelPos(const Vector& v);
	Vector GetRelRot() const;
	void SetRelRot(const Vector& v);
	Vector GetRelScale() const;
	void SetRelScale(const Vector& v);

	// Viewport and render visibility: MODE_ON, MODE_OFF or MODE_UNDEF (a new object's, which
	// follows its parent).
	Int32 GetEditorMode() const;
	void SetEditorMode(Int32 mode);
	Int32 GetRenderMode() const;
	void SetRenderMode(Int32 mode);
	// The enabled switch of generators, deformers and lights; a new object is enabled.
	Bool GetDeformMode() const;
	void SetDeformMode(Bool mode);

	// Attaches tp directly after pred, or as the first tag without one (pred must be a tag of
	// this object; another pred counts as none). The object owns the tag from then on.
	void InsertTag(BaseTag* tp, BaseTag* pred = nullptr);
	BaseTag* GetFirstTag() const;
	// The nr-th tag (from 0) of that type; nullptr when there is none.
	BaseTag* GetTag(Int32 type, Int32 nr = 0) const;
	// Removes and frees the nr-th tag of that type; nothing when there is none.
	void KillTag(Int32 type, Int32 nr = 0);

private:
	BaseObject() = default;
	~BaseObject() = default;
	friend struct hostscene::Access;
};
