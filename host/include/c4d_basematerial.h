// Materials of the document's material list; the standard material (Mmaterial) is a Material.
#pragma once

#include "c4d_baselist.h"

class BaseMaterial : public BaseList2D
{
public:
	// A new material of a registered material type (Mmaterial gives a Material); nullptr for any
	// other type and when the allocation fails.
	static BaseMaterial* Alloc(Int32 type);
	// Frees a material that no document holds, with its shaders; clears mat.
	static void Free(BaseMaterial*& mat);

	BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GeListNode::GetNext()); }
	BaseMaterial* GetPred() const { return static_cast<BaseMaterial*>(GeListNode::GetPred()); }

	// Recomputes the previews; the stand-in counts the calls for the harness.
	void Update(Bool preview, Bool rttm);

protected:
	BaseMaterial() = default;
	~BaseMaterial() = default;
	friend struct hostscene::Access;
};

class Material : public BaseMaterial
{
public:
	// A new standard material (Mmaterial); nullptr when the allocation fails.
	static Material* Alloc();
	static void Free(Material*& mat);

	// Channels by number (CHANNEL_COLOR, ...). A channel never set has the host's default for a
	// new material: colour and specular on, every other channel off.
	void SetChannelState(Int32 channel, Bool state);
	Bool GetChannelState(Int32 channel) const;

private:
	Material() = default;
	~Material() = default;
	friend struct hostscene::Access;
};
