// Description ids: the address of a node's parameter. A DescID is a stack of levels; a parameter
// of the node's own container needs one level, a value inside a parameter (a component of a
// custom data type, a vector's x) needs two or more.
#pragma once

#include <array>

#include "c4d_core.h"

// Data types of description levels; the plain ones carry the numbers of GeData's type ids.
enum : Int32
{
	DTYPE_NONE = 0,
	DTYPE_LONG = 15,
	DTYPE_REAL = 19,
	DTYPE_VECTOR = 23,
	DTYPE_STRING = 130,
	DTYPE_FILENAME = 131
};

// One level: the parameter id, its data type and the plug-in that created it (0 for the host).
// Levels compare equal when all three do.
struct DescLevel
{
	Int32 id = 0;
	Int32 dtype = 0;
	Int32 creator = 0;

	DescLevel(Int32 t_id) : id(t_id) {}  // NOLINT: implicit as in the host
	DescLevel(Int32 t_id, Int32 t_datatype, Int32 t_creator) : id(t_id), dtype(t_datatype), creator(t_creator) {}

	friend Bool operator==(const DescLevel& a, const DescLevel& b)
	{
		return a.id == b.id && a.dtype == b.dtype && a.creator == b.creator;
	}
	friend Bool operator!=(const DescLevel& a, const DescLevel& b) { return !(a == b); }
};

// Up to seven levels, as deep as the host's descriptions nest; a push beyond that is ignored.
// operator[] outside the depth gives an empty level.
class DescID
{
public:
	static constexpr Int32 kMaxDepth = 7;

	DescID() = default;
	DescID(Int32 id1) { PushId(DescLevel(id1)); }  // NOLINT: implicit as in the host
	DescID(const DescLevel& l1) { PushId(l1); }  // NOLINT
	DescID(const DescLevel& l1, const DescLevel& l2)
	{
		PushId(l1);
		PushId(l2);
	}
	DescID(const DescLevel& l1, const DescLevel& l2, const DescLevel& l3)
	{
		PushId(l1);
		PushId(l2);
		PushId(l3);
	}

	Int32 GetDepth() const { return _depth; }
	const DescLevel& operator[](Int32 pos) const
	{
		static const DescLevel empty(0);
		return pos >= 0 && pos < _depth ? _levels[static_cast<std::size_t>(pos)] : empty;
	}
	void PushId(const DescLevel& level)
	{
		if (_depth < kMaxDepth)
			_levels[static_cast<std::size_t>(_depth++)] = level;
	}
	void PopId()
	{
		if (_depth > 0)
			--_depth;
	}
	// Makes the id a one-level id.
	void SetId(const DescLevel& level)
	{
		_depth = 0;
		PushId(level);
	}

	friend Bool operator==(const DescID& a, const DescID& b)
	{
		if (a._depth != b._depth)
			return false;
		for (Int32 i = 0; i < a._depth; ++i)
			if (a[i] != b[i])
				return false;
		return true;
	}
	friend Bool operator!=(const DescID& a, const DescID& b) { return !(a == b); }

private:
	std::array<DescLevel, kMaxDepth> _levels{DescLevel(0), DescLevel(0), DescLevel(0), DescLevel(0), DescLevel(0),
		DescLevel(0), DescLevel(0)};
	Int32 _depth = 0;
};

// Flags of C4DAtom::SetParameter and GetParameter.
enum class DESCFLAGS_SET : Int32
{
	NONE = 0
};
enum class DESCFLAGS_GET : Int32
{
	NONE = 0
};
