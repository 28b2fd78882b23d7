// Shaders: the nodes that produce a channel's texture (Xbitmap and the registered shader
// plug-ins). A shader belongs to the node it is inserted into (BaseList2D::InsertShader).
#pragma once

#include "c4d_baselist.h"

class BaseShader : public BaseList2D
{
public:
	// A new shader of a registered shader type; nullptr for any other type and when the
	// allocation fails.
	static BaseShader* Alloc(Int32 type);
	// Frees a shader that no node holds, with its own shaders; clears ps.
	static void Free(BaseShader*& ps);

	BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
	BaseShader* GetPred() const { return static_cast<BaseShader*>(GeListNode::GetPred()); }

protected:
	BaseShader() = default;
	~BaseShader() = default;
	friend struct hostscene::Access;
};
