// Core of the host API as the module sees it: basic types, maxon::String, Vector,
// maxon::BaseArray with the host's growth rule, error values, memory blocks and the console.
//
// This is the headless stand-in for the host. Where the real host decides something that
// the module must live with (how odd number text converts, what a failed search leaves
// behind), the decision is made once here and stated next to the declaration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace maxon
{
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using Int = std::int64_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using UInt = std::uint64_t;
using Float32 = float;
using Float64 = double;
using Float = double;
using Bool = bool;
using Char = char;
using UChar = unsigned char;
using Utf32Char = char32_t;

// Text encodings for byte input and output.
// UTF8: standard UTF-8; a byte that does not start a valid sequence (and each byte of a
//   broken sequence) becomes the character with the byte's own number (Latin-1 fallback).
// XBIT: every byte is one character with the byte's own number (ISO 8859-1).
// In both, a NUL byte inside an explicit length adds no character.
//
// Names of the file system are bytes, not always UTF-8. The stand-in carries a name's bytes that
// are not UTF-8 as escaped bytes: the code points U+DC80..U+DCFF, 0xDC00 plus the byte, as
// Python's "surrogateescape" does. UTF-8 decoding never yields these code points, so a name
// listed from the file system goes back to it byte for byte (String::FromSystemBytes and
// GetSystemBytes, Filename::GetSystemPath). In text for people (UTF-8 and XBIT out, the console,
// dumps) an escaped byte shows as the character of its own number, as the byte would read in a
// text file: the folder "caf\xE9" shows as "café" and still names its own folder.
enum class STRINGENCODING
{
	UTF8,
	XBIT
};

class String;

namespace internal
{
// The parts one after another, in a text made with room for all of them at once.
String Joined(std::initializer_list<const String*> parts);
}  // namespace internal

// The host's text: a sequence of Unicode characters, indexed from 0.
class String
{
public:
	String() = default;
	String(const Char* utf8);  // NOLINT: implicit as in the host
	String(const Char* bytes, Int length, STRINGENCODING encoding = STRINGENCODING::UTF8);
	String(const String&) = default;
	String(String&&) noexcept = default;
	String& operator=(const String&) = default;
	String& operator=(String&&) noexcept = default;

	// Replaces the text with decoded bytes; length -1 reads up to the first NUL.
	String& SetCString(const Char* bytes, Int length = -1, STRINGENCODING encoding = STRINGENCODING::UTF8);
	// Appends decoded bytes without building a temporary String per byte.
	String& AppendCString(const Char* bytes, Int length, STRINGENCODING encoding = STRINGENCODING::UTF8);

	Int GetLength() const { return static_cast<Int>(_text.size()); }
	Bool IsEmpty() const { return _text.empty(); }
	Bool IsPopulated() const { return !_text.empty(); }
	// Character at index; 0 for an index outside the text.
	Utf32Char operator[](Int index) const;
	Utf32Char GetChar(Int index) const { return (*this)[index]; }

	// Searches for str at or after start. Found: true, *pos = its index.
	// Not found (also for an empty str or a start outside the text): false, *pos = -1.
	Bool FindFirst(const String& str, Int* pos, Int start = 0) const;
	Bool FindFirst(Utf32Char ch, Int* pos, Int start = 0) const;
	Bool FindLast(const String& str, Int* pos, Int start = -1) const;

	// Copy of count characters from start (count -1: to the end). Out-of-range parts are clipped:
	// the range [start, start + count) is cut to the text, so SubStr(-2, 5) gives 3 characters.
	String SubStr(Int start, Int count = -1) const;
	String Left(Int count) const { return SubStr(0, count); }
	String Right(Int count) const;
	// Removes count characters at start, in place; out-of-range parts are clipped as in SubStr,
	// count -1 removes to the end and any other negative count removes nothing.
	String& Delete(Int start, Int count);
	String& Insert(Int position, const String& str);

	// Case mapping covers ASCII and the Latin-1 letters; every other character is kept.
	String ToLower() const;
	String ToUpper() const;

	// Number conversion, decided once for the whole stand-in (independent of the C locale):
	// - leading blanks and tabs are skipped (no other white space), then the longest prefix
	//   that forms a decimal number is converted. For ParseToFloat and ToFloat that is an
	//   optional sign, digits with an optional point and fraction (".5" and "5." count), and an
	//   optional exponent ("1.5e3"); for ToInt32 and ToInt64 an optional sign and digits.
	//   Hexadecimal, "inf" and "nan" are not numbers.
	// - text with no such prefix (an empty text included) gives 0; a prefix followed by other
	//   characters than blanks and tabs gives the prefix's value ("12abc" gives 12, "3.9" gives
	//   3 for ToInt32). Both set *error to a non-zero value / true; trailing blanks and tabs
	//   alone are no error.
	// - a value outside the type's range (overflow, and underflow for floats) gives 0 and sets
	//   the error.
	// - ParseToFloat ignores unit and angletype; a base other than 10 gives 0 and the error.
	// The module passes no error pointer and uses the result as it comes.
	Float ParseToFloat(Int* error = nullptr, Int unit = 0, Int angletype = 0, Int base = 10) const;
	Int32 ToInt32(Bool* error = nullptr) const;
	Int64 ToInt64(Bool* error = nullptr) const;
	Float ToFloat(Bool* error = nullptr) const;

	static String IntToString(Int32 value);
	static String IntToString(Int64 value);
	// Shortest text that reads back as the same value ("0.5", "5000", "1e+300").
	static String FloatToString(Float value);
	static String FloatToString(Float value, Int32 digitsAfterPoint);

	// Compares count characters of this text from pos with the start of str, by code.
	// count -1 compares to the ends. Result negative, zero or positive.
	Int32 ComparePart(const String& str, Int count, Int pos) const;
	Int32 Compare(const String& str) const;
	Bool IsEqual(const String& str) const { return _text == str._text; }

	String& operator+=(const String& str);
	String& operator+=(Utf32Char ch);
	friend String operator+(const String& a, const String& b) { return internal::Joined({&a, &b}); }
	friend String operator+(String&& a, const String& b)
	{
		a += b;
		return std::move(a);
	}
	friend Bool operator==(const String& a, const String& b) { return a._text == b._text; }
	friend Bool operator!=(const String& a, const String& b) { return a._text != b._text; }
	friend Bool operator<(const String& a, const String& b) { return a._text < b._text; }

	// Bytes out (XBIT writes "?" for a character above 255). GetCStringCopy allocates with
	// NewMem (nullptr when that fails); release with DeleteMem. GetCString writes the whole
	// characters that fit in bufferSize - 1 bytes and a NUL, and returns the bytes written
	// without the NUL.
	Char* GetCStringCopy(STRINGENCODING encoding = STRINGENCODING::UTF8) const;
	Int GetCString(Char* buffer, Int bufferSize, STRINGENCODING encoding = STRINGENCODING::UTF8) const;

	// Stand-in access to the characters (also used by the harness for UTF-8 output, where
	// escaped bytes show as characters; see STRINGENCODING).
	const std::u32string& GetUtf32() const { return _text; }
	std::string GetUtf8() const;
	// A name's bytes as the file system gives them, bytes that are not UTF-8 escaped, and back.
	static String FromSystemBytes(const Char* bytes, Int length);
	std::string GetSystemBytes() const;
	// True when the text carries escaped bytes (UTF-8 out cannot give it back exactly).
	Bool HoldsEscapedBytes() const;

private:
	friend String internal::Joined(std::initializer_list<const String*> parts);

	std::u32string _text;
};

inline String operator""_s(const char* text, std::size_t length)
{
	return String(text, static_cast<Int>(length));
}

// Vector of three Float64 (a colour holds red, green and blue on 0..1).
struct Vector64
{
	Float64 x = 0.0, y = 0.0, z = 0.0;
	constexpr Vector64() = default;
	constexpr explicit Vector64(Float64 v) : x(v), y(v), z(v) {}
	constexpr Vector64(Float64 xx, Float64 yy, Float64 zz) : x(xx), y(yy), z(zz) {}
	constexpr Vector64 operator+(const Vector64& o) const { return {x + o.x, y + o.y, z + o.z}; }
	constexpr Vector64 operator-(const Vector64& o) const { return {x - o.x, y - o.y, z - o.z}; }
	constexpr Vector64 operator*(Float64 s) const { return {x * s, y * s, z * s}; }
	constexpr Bool operator==(const Vector64& o) const { return x == o.x && y == o.y && z == o.z; }
	constexpr Bool operator!=(const Vector64& o) const { return !(*this == o); }
};
using Vector = Vector64;

// ---- errors --------------------------------------------------------------------------------

struct SourceLocation
{
	const Char* file = "";
	Int32 line = 0;
};
#define MAXON_SOURCE_LOCATION (::maxon::SourceLocation{__FILE__, __LINE__})

enum class ERROR_KIND
{
	NONE,
	OUT_OF_MEMORY,
	UNEXPECTED,
	ILLEGAL_ARGUMENT,
	NULLPTR,
	UNKNOWN,
	ILLEGAL_STATE
};

// An error value that carries a text and the source location where it was raised; a
// default-constructed Error means "no error".
class Error
{
public:
	Error() = default;
	Error(ERROR_KIND kind, SourceLocation where, String message)
		: _kind(kind), _where(where), _message(std::move(message)) {}
	ERROR_KIND GetKind() const { return _kind; }
	const String& GetMessage() const { return _message; }
	SourceLocation GetLocation() const { return _where; }
	// "file:line: message", for diagnostics.
	String ToString() const;
	explicit operator bool() const { return _kind != ERROR_KIND::NONE; }

private:
	ERROR_KIND _kind = ERROR_KIND::NONE;
	SourceLocation _where;
	String _message;
};

inline Error OutOfMemoryError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::OUT_OF_MEMORY, where, std::move(message));
}
inline Error UnexpectedError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::UNEXPECTED, where, std::move(message));
}
inline Error IllegalArgumentError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::ILLEGAL_ARGUMENT, where, std::move(message));
}
inline Error NullptrError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::NULLPTR, where, std::move(message));
}
inline Error IllegalStateError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::ILLEGAL_STATE, where, std::move(message));
}
inline Error UnknownError(SourceLocation where, String message = String())
{
	return Error(ERROR_KIND::UNKNOWN, where, std::move(message));
}

struct FailedTag {};
inline constexpr FailedTag FAILED{};
struct OkTag {};
inline constexpr OkTag OK{};

// Either a value or an error. Result<void> carries only the error.
template <typename T>
class Result
{
public:
	Result(T value) : _value(std::move(value)) {}  // NOLINT
	Result(Error error) : _error(std::move(error)) {}  // NOLINT
	Bool IsOk() const { return !_error; }
	const Error& GetError() const { return _error; }
	T& GetValue() & { return _value; }
	const T& GetValue() const& { return _value; }
	T&& GetValue() && { return std::move(_value); }
	friend Bool operator==(const Result& r, FailedTag) { return !r.IsOk(); }
	friend Bool operator!=(const Result& r, FailedTag) { return r.IsOk(); }

private:
	T _value{};
	Error _error;
};

// A reference or an error (the host hands out references to values it keeps, such as a
// material's graph). The referenced value must outlive the Result.
template <typename T>
class Result<T&>
{
public:
	Result(T& value) : _value(&value) {}  // NOLINT
	Result(Error error) : _error(std::move(error)) {}  // NOLINT
	Bool IsOk() const { return !_error; }
	const Error& GetError() const { return _error; }
	T& GetValue() const { return *_value; }
	friend Bool operator==(const Result& r, FailedTag) { return !r.IsOk(); }
	friend Bool operator!=(const Result& r, FailedTag) { return r.IsOk(); }

private:
	T* _value = nullptr;
	Error _error;
};

template <>
class Result<void>
{
public:
	Result() = default;
	Result(OkTag) {}  // NOLINT
	Result(Error error) : _error(std::move(error)) {}  // NOLINT
	Bool IsOk() const { return !_error; }
	const Error& GetError() const { return _error; }
	friend Bool operator==(const Result& r, FailedTag) { return !r.IsOk(); }
	friend Bool operator!=(const Result& r, FailedTag) { return r.IsOk(); }

private:
	Error _error;
};

// ---- error propagation ---------------------------------------------------------------------
//
// The host's idiom for passing errors up:
//
//   Result<GraphNode> Make(...)
//   {
//     iferr_scope;                                   // first statement: declares `err`
//     GraphNode node = graph.AddChild(...) iferr_return;   // error: returned at once
//     if (!node.IsValid())
//       iferr_throw(UnexpectedError(MAXON_SOURCE_LOCATION, "..."_s));
//     return node;
//   }
//
//   iferr (Foo())          { ... err ... }   // handles an error locally; `err` is the error
//   ifnoerr (Int n = Bar()) { ... n ... }    // runs only without an error
//   Baz() iferr_ignore("why it does not matter");
//
// `expr iferr_return;` is a statement of its own (a declaration with initialiser or an
// expression statement): not inside a return statement, and the body of an unbraced if/else
// must not be one (it expands to two statements). The error passes up unchanged: its kind,
// message and source location are those where it was raised.
namespace details
{
struct IgnoredError {};
}  // namespace details

// A Result of a reference (rvalue or not) goes to the overload of Result<T&> below.
template <typename T>
	requires(!std::is_void_v<T> && !std::is_reference_v<T>)
T operator%(Result<T>&& result, Error& err)
{
	if (!result.IsOk())
	{
		err = result.GetError();
		return T{};
	}
	return std::move(result.GetValue());
}
template <typename T>
	requires(!std::is_void_v<T> && !std::is_reference_v<T>)
T operator%(const Result<T>& result, Error& err)
{
	if (!result.IsOk())
	{
		err = result.GetError();
		return T{};
	}
	return result.GetValue();
}
template <typename T>
T& operator%(const Result<T&>& result, Error& err)
{
	if (!result.IsOk())
	{
		// Never used: the caller returns before it reads the value.
		static std::remove_cv_t<T> none{};
		err = result.GetError();
		return none;
	}
	return result.GetValue();
}
inline void operator%(const Result<void>& result, Error& err)
{
	if (!result.IsOk())
		err = result.GetError();
}
template <typename R>
void operator%(const R&, details::IgnoredError) {}

#define iferr_scope [[maybe_unused]] ::maxon::Error err
#define iferr_return \
	%err;            \
	if (err)         \
	return err
#define iferr_throw(...) return (__VA_ARGS__)
#define iferr(...)                  \
	if (::maxon::Error err; false)  \
	{                               \
	}                               \
	else if (__VA_ARGS__ % err; err)
#define ifnoerr(...)                \
	if (::maxon::Error err; false)  \
	{                               \
	}                               \
	else if (__VA_ARGS__ % err; !err)
#define iferr_ignore(...) % ::maxon::details::IgnoredError()

// ---- memory --------------------------------------------------------------------------------

// The host's memory blocks. Alloc gives uninitialised memory, AllocClear zero-filled memory;
// both give nullptr when the memory cannot be had (the harness can make that happen).
// Free releases a block and clears the caller's pointer; Free(nullptr) does nothing.
class DefaultAllocator
{
public:
	static void* Alloc(Int size, SourceLocation where = {});
	static void* AllocClear(Int size, SourceLocation where = {});
	static void* Realloc(void* block, Int size, SourceLocation where = {});
	static void Free(const void* block);

	// The growth rule of the host's arrays: growing from `capacity` to hold `increment` more
	// elements takes (capacity + increment) * 3 / 2 (just `increment` when capacity is 0),
	// raised to a multiple of 16.
	static Int ComputeArraySize(Int capacity, Int increment);
};

// Module-facing names of the memory calls.
struct System
{
	static void* Alloc(Int size) { return DefaultAllocator::Alloc(size); }
	static void* AllocClear(Int size) { return DefaultAllocator::AllocClear(size); }
	template <typename T>
	static void Free(T*& block)
	{
		DefaultAllocator::Free(block);
		block = nullptr;
	}
};

#define NewMem(T, count) (static_cast<T*>(::maxon::DefaultAllocator::Alloc(static_cast<::maxon::Int>(sizeof(T)) * static_cast<::maxon::Int>(count), MAXON_SOURCE_LOCATION)))
#define NewMemClear(T, count) (static_cast<T*>(::maxon::DefaultAllocator::AllocClear(static_cast<::maxon::Int>(sizeof(T)) * static_cast<::maxon::Int>(count), MAXON_SOURCE_LOCATION)))
#define DeleteMem(p) (::maxon::DefaultAllocator::Free(p), (p) = nullptr)

// An object on host memory, constructed in zero-filled memory with clear (NewObjClear): nullptr
// when the memory cannot be had.
template <typename T, typename... A>
T* NewObjHelper(SourceLocation where, bool clear, A&&... args)
{
	const Int size = static_cast<Int>(sizeof(T));
	void* mem = clear ? DefaultAllocator::AllocClear(size, where) : DefaultAllocator::Alloc(size, where);
	if (mem == nullptr)
		return nullptr;
	return new (mem) T(std::forward<A>(args)...);
}
template <typename T>
void DeleteObjHelper(T* obj)
{
	if (obj == nullptr)
		return;
	obj->~T();
	DefaultAllocator::Free(obj);
}
#define NewObj(T, ...) (::maxon::NewObjHelper<T>(MAXON_SOURCE_LOCATION, false, ##__VA_ARGS__))
#define NewObjClear(T, ...) (::maxon::NewObjHelper<T>(MAXON_SOURCE_LOCATION, true, ##__VA_ARGS__))
#define DeleteObj(p) (::maxon::DeleteObjHelper(p), (p) = nullptr)

// ---- BaseArray -----------------------------------------------------------------------------

// Contiguous growable array on host memory. Grows by DefaultAllocator::ComputeArraySize.
// Operations that may allocate report a failure and leave the array unchanged.
template <typename T>
class BaseArray
{
public:
	BaseArray() = default;
	~BaseArray() { Reset(); }
	BaseArray(const BaseArray&) = delete;
	BaseArray& operator=(const BaseArray&) = delete;
	BaseArray(BaseArray&& o) noexcept : _data(o._data), _count(o._count), _capacity(o._capacity)
	{
		o._data = nullptr;
		o._count = o._capacity = 0;
	}
	BaseArray& operator=(BaseArray&& o) noexcept
	{
		if (this != &o)
		{
			Reset();
			std::swap(_data, o._data);
			std::swap(_count, o._count);
			std::swap(_capacity, o._capacity);
		}
		return *this;
	}

	Int GetCount() const { return _count; }
	Int GetCapacityCount() const { return _capacity; }
	Bool IsEmpty() const { return _count == 0; }
	T& operator[](Int i) { return _data[i]; }
	const T& operator[](Int i) const { return _data[i]; }
	T* GetFirst() { return _data; }
	const T* GetFirst() const { return _data; }
	T* GetLast() { return _count > 0 ? _data + _count - 1 : nullptr; }
	T* begin() { return _data; }
	T* end() { return _data + _count; }
	const T* begin() const { return _data; }
	const T* end() const { return _data + _count; }

	// Makes room for `capacity` elements in all; growing follows the growth rule.
	Result<void> EnsureCapacity(Int capacity)
	{
		if (capacity <= _capacity)
			return OK;
		return Reallocate(DefaultAllocator::ComputeArraySize(_capacity, capacity - _capacity));
	}
	// Room for exactly `capacity` elements (not below the count).
	Result<void> SetCapacityHint(Int capacity)
	{
		if (capacity < _count)
			return IllegalArgumentError(MAXON_SOURCE_LOCATION, "capacity below count"_s);
		return Reallocate(capacity);
	}
	Result<T*> Append(T value)
	{
		if (_count == _capacity)
		{
			Result<void> grown = Reallocate(DefaultAllocator::ComputeArraySize(_capacity, 1));
			if (grown == FAILED)
				return grown.GetError();
		}
		T* slot = new (_data + _count) T(std::move(value));
		++_count;
		return slot;
	}
	// Inserts value at position (0..count), moving the later elements up.
	Result<T*> Insert(Int position, T value)
	{
		if (position < 0 || position > _count)
			return IllegalArgumentError(MAXON_SOURCE_LOCATION, "position outside the array"_s);
		Result<T*> slot = Append(std::move(value));
		if (slot == FAILED)
			return slot;
		for (Int i = _count - 1; i > position; --i)
			std::swap(_data[i], _data[i - 1]);
		return _data + position;
	}
	// Replaces the elements with copies of src's; on failure the array is left unchanged.
	Result<void> CopyFrom(const BaseArray& src)
	{
		if (this == &src)
			return OK;
		BaseArray copy;
		if (src._count > 0)
		{
			Result<void> grown = copy.Reallocate(src._count);
			if (grown == FAILED)
				return grown;
			for (const T& item : src)
				new (copy._data + copy._count++) T(item);
		}
		*this = std::move(copy);
		return OK;
	}
	Result<void> Resize(Int count)
	{
		if (count > _capacity)
		{
			Result<void> grown = EnsureCapacity(count);
			if (grown == FAILED)
				return grown;
		}
		while (_count < count)
			new (_data + _count++) T();
		while (_count > count)
			_data[--_count].~T();
		return OK;
	}
	// Removes `count` elements at `position`, keeping the order of the rest.
	void Erase(Int position, Int count = 1)
	{
		if (position < 0 || count <= 0 || position + count > _count)
			return;
		for (Int i = position; i + count < _count; ++i)
			_data[i] = std::move(_data[i + count]);
		for (Int i = 0; i < count; ++i)
			_data[--_count].~T();
	}
	// Destroys the elements, keeps the memory.
	void Flush()
	{
		while (_count > 0)
			_data[--_count].~T();
	}
	// Destroys the elements and releases the memory.
	void Reset()
	{
		Flush();
		DefaultAllocator::Free(_data);
		_data = nullptr;
		_capacity = 0;
	}

private:
	Result<void> Reallocate(Int capacity)
	{
		if (capacity < _count || capacity > INT64_MAX / static_cast<Int>(sizeof(T)))
			return OutOfMemoryError(MAXON_SOURCE_LOCATION);
		T* fresh = nullptr;
		if (capacity > 0)
		{
			fresh = static_cast<T*>(DefaultAllocator::Alloc(capacity * static_cast<Int>(sizeof(T)), MAXON_SOURCE_LOCATION));
			if (fresh == nullptr)
				return OutOfMemoryError(MAXON_SOURCE_LOCATION);
		}
		for (Int i = 0; i < _count; ++i)
		{
			new (fresh + i) T(std::move(_data[i]));
			_data[i].~T();
		}
		DefaultAllocator::Free(_data);
		_data = fresh;
		_capacity = capacity;
		return OK;
	}

	T* _data = nullptr;
	Int _count = 0;
	Int _capacity = 0;
};

// ---- limits --------------------------------------------------------------------------------

template <typename T>
struct LIMIT;
template <>
struct LIMIT<Int32>
{
	static constexpr Int32 MIN = INT32_MIN;
	static constexpr Int32 MAX = INT32_MAX;
};
template <>
struct LIMIT<Float64>
{
	static constexpr Float64 MIN = -1.7976931348623157e308;
	static constexpr Float64 MAX = 1.7976931348623157e308;
};

// ---- console -------------------------------------------------------------------------------

enum class TARGETAUDIENCE
{
	DEBUGGER = 2,
	DEVELOPERS = 4,
	USERS = 8,
	ALL = 14
};
enum class WRITEMETA
{
	DEFAULT = 0,
	WARNING = 1,
	CRITICAL = 2,
	NONEWLINE = 4,
	UI_SYNC_DRAW = 4096
};

// One console line through the default logger.
void WriteToDefaultLogger(TARGETAUDIENCE audience, WRITEMETA meta, const String& text, SourceLocation where);

// Formats "@" placeholders in turn with the arguments (String, integers, floats, Bool, C text).
namespace details
{
	void AppendFormatArg(String& out, const String& v);
	void AppendFormatArg(String& out, const Char* v);
	void AppendFormatArg(String& out, Int32 v);
	void AppendFormatArg(String& out, Int64 v);
	void AppendFormatArg(String& out, UInt32 v);
	void AppendFormatArg(String& out, UInt64 v);
	void AppendFormatArg(String& out, Float64 v);
	void AppendFormatArg(String& out, Bool v);
	void AppendFormatArg(String& out, const Vector64& v);

	String FormatStep(const String& format, Int& from);  // text up to the next "@" (consumed)
	inline void FormatRest(String& out, const String& format, Int from) { out += format.SubStr(from); }
	template <typename A, typename... R>
	void FormatRest(String& out, const String& format, Int from, const A& a, const R&... rest)
	{
		out += FormatStep(format, from);
		if (from < 0)
			return;
		AppendFormatArg(out, a);
		FormatRest(out, format, from, rest...);
	}
}  // namespace details

template <typename... A>
String FormatString(const String& format, const A&... args)
{
	String out;
	details::FormatRest(out, format, 0, args...);
	return out;
}
}  // namespace maxon

// The classic API re-exports the maxon basics into the global namespace.
using maxon::Bool;
using maxon::Char;
using maxon::Float;
using maxon::Float32;
using maxon::Float64;
using maxon::Int;
using maxon::Int16;
using maxon::Int32;
using maxon::Int64;
using maxon::UChar;
using maxon::UInt;
using maxon::UInt32;
using maxon::UInt64;
using maxon::Utf32Char;
using maxon::Vector;
using maxon::Vector64;
using maxon::operator""_s;
using String = maxon::String;
using maxon::FormatString;
using maxon::System;

// The classic API's "no such index or id".
constexpr Int32 NOTOK = -1;

// A console line to the default logger (all audiences, default write flags), with source file and line.
#define ApplicationOutput(fmt, ...) \
	::maxon::WriteToDefaultLogger(::maxon::TARGETAUDIENCE::ALL, ::maxon::WRITEMETA::DEFAULT, ::maxon::FormatString(::maxon::String(fmt), ##__VA_ARGS__), MAXON_SOURCE_LOCATION)

// One plain console line.
void GePrint(const maxon::String& text);
