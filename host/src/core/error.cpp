// Error values of the host API: their text for diagnostics.
#include "c4d_core.h"

namespace maxon
{
String Error::ToString() const
{
	if (!*this)
		return "no error"_s;
	return String(_where.file) + ":"_s + String::IntToString(_where.line) + ": "_s + _message;
}
}  // namespace maxon
