// Tags: the data an object carries besides its own (Phong, texture, compositing, ...).
#pragma once

#include "c4d_baselist.h"

class BaseMaterial;
class BaseObject;

class BaseTag : public BaseList2D
{
public:
	// A new tag of a registered tag type; nullptr for any other type and when the allocation fails.
	static BaseTag* Alloc(Int32 type);
	// Frees a tag that no object holds; clears tag. Free(nullptr) does nothing.
	static void Free(BaseTag*& tag);

	BaseTag* GetNext() const { return static_cast<BaseTag*>(GeListNode::GetNext()); }
	BaseTag* GetPred() const { return static_cast<BaseTag*>(GeListNode::GetPred()); }
	// The object the tag is attached to; nullptr for a tag that no object holds.
	BaseObject* GetObject() const;

protected:
	BaseTag() = default;
	~BaseTag() = default;
	friend struct hostscene::Access;
};

// The tag that puts a material on its object.
class TextureTag : public BaseTag
{
public:
	// A new Ttexture tag; nullptr when the allocation fails.
	static TextureTag* Alloc();
	static void Free(TextureTag*& tag);

	// Links the material (TEXTURETAG_MATERIAL in the tag's container; nullptr clears the link).
	void SetMaterial(BaseMaterial* mat);
	// The linked material while it lives in the tag's document (or anywhere, for a tag that no
	// document holds); nullptr otherwise.
	BaseMaterial* GetMaterial() const;

private:
	TextureTag() = default;
	~TextureTag() = default;
	friend struct hostscene::Access;
};
