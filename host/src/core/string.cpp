// maxon::String of the stand-in: decoding of byte text, searching, cutting, case mapping and the
// number conversions whose treatment of odd text c4d_core.h fixes for the whole host.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "c4d_core.h"

namespace maxon
{
namespace
{
constexpr Utf32Char kReplacement = 0xFFFD;
// A system name's byte that is not UTF-8 is carried as this code point plus the byte (0x80..0xFF).
constexpr Utf32Char kFirstEscapedByte = 0xDC00;

bool IsEscapedByte(Utf32Char c)
{
	return c >= kFirstEscapedByte + 0x80 && c <= kFirstEscapedByte + 0xFF;
}

// Length of the valid UTF-8 sequence at p (at most `avail` bytes), 0 when it is not valid.
int ValidUtf8Length(const unsigned char* p, Int avail, Utf32Char& out)
{
	const unsigned char b = p[0];
	int len = 0;
	Utf32Char cp = 0;
	Utf32Char min = 0;
	if (b >= 0xC2 && b <= 0xDF)
	{
		len = 2;
		cp = b & 0x1F;
		min = 0x80;
	}
	else if (b >= 0xE0 && b <= 0xEF)
	{
		len = 3;
		cp = b & 0x0F;
		min = 0x800;
	}
	else if (b >= 0xF0 && b <= 0xF4)
	{
		len = 4;
		cp = b & 0x07;
		min = 0x10000;
	}
	else
		return 0;
	if (avail < len)
		return 0;
	for (int i = 1; i < len; ++i)
	{
		if ((p[i] & 0xC0) != 0x80)
			return 0;
		cp = (cp << 6) | (p[i] & 0x3F);
	}
	if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		return 0;
	out = cp;
	return len;
}

// What a byte that starts no valid UTF-8 sequence becomes.
enum class InvalidBytes
{
	Latin1,  // the character with the byte's own number
	Escape   // the escape of the byte (a system name's bytes, kept exactly)
};

void Decode(std::u32string& out, const Char* bytes, Int length, STRINGENCODING encoding,
	InvalidBytes invalid = InvalidBytes::Latin1)
{
	if (bytes == nullptr)
		return;
	if (length < 0)
		length = static_cast<Int>(std::strlen(bytes));
	const auto* p = reinterpret_cast<const unsigned char*>(bytes);
	// Written in place into room for the worst case (one character a byte), then cut to size.
	const std::size_t start = out.size();
	out.resize(start + static_cast<std::size_t>(length));
	Utf32Char* const first = out.data() + start;
	Utf32Char* q = first;
	if (encoding == STRINGENCODING::XBIT)
	{
		// Widened in one run; NUL bytes, which add nothing, are rare enough to be taken out after.
		std::copy(p, p + length, first);
		q = first + length;
		if (std::memchr(p, 0, static_cast<std::size_t>(length)) != nullptr)
			q = std::remove(first, q, U'\0');
		out.resize(start + static_cast<std::size_t>(q - first));
		return;
	}
	for (Int i = 0; i < length;)
	{
		const unsigned char b = p[i];
		if (b == 0)
		{
			++i;
			continue;
		}
		if (b < 0x80)
		{
			*q++ = b;
			++i;
			continue;
		}
		Utf32Char cp = 0;
		const int len = ValidUtf8Length(p + i, length - i, cp);
		if (len == 0)
		{
			// One byte at a time: its Latin-1 character, or in a system name its escape.
			*q++ = invalid == InvalidBytes::Escape ? kFirstEscapedByte + b : b;
			++i;
		}
		else
		{
			*q++ = cp;
			i += len;
		}
	}
	out.resize(start + static_cast<std::size_t>(q - first));
}

void EncodeUtf8(std::string& out, Utf32Char c)
{
	if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
		c = kReplacement;
	if (c < 0x80)
		out.push_back(static_cast<char>(c));
	else if (c < 0x800)
	{
		out.push_back(static_cast<char>(0xC0 | (c >> 6)));
		out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
	else if (c < 0x10000)
	{
		out.push_back(static_cast<char>(0xE0 | (c >> 12)));
		out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
	else
	{
		out.push_back(static_cast<char>(0xF0 | (c >> 18)));
		out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
}

// What an escaped byte becomes in bytes out.
enum class EscapedBytes
{
	Shown,  // the character of the byte's own number, for people to read
	Raw     // the byte itself, for the system
};

std::string Encode(const std::u32string& text, STRINGENCODING encoding, EscapedBytes escaped = EscapedBytes::Shown)
{
	// The leading ASCII run (a whole path, as a rule) is one byte a character in both encodings.
	const auto ascii = std::find_if(text.begin(), text.end(), [](Utf32Char c) { return c >= 0x80; });
	std::string out(static_cast<std::size_t>(ascii - text.begin()), '\0');
	std::transform(text.begin(), ascii, out.begin(), [](Utf32Char c) { return static_cast<char>(c); });
	for (auto c = ascii; c != text.end(); ++c)
	{
		const Utf32Char shown = IsEscapedByte(*c) ? *c - kFirstEscapedByte : *c;
		if (IsEscapedByte(*c) && escaped == EscapedBytes::Raw)
			out.push_back(static_cast<char>(shown));
		else if (encoding == STRINGENCODING::XBIT)
			out.push_back(static_cast<char>(shown <= 0xFF ? shown : U'?'));
		else
			EncodeUtf8(out, shown);
	}
	return out;
}

// Clips [start, start + count) to [0, length]; count -1 means "to the end". An end beyond what Int
// holds lies beyond the text too.
void ClipRange(Int length, Int& start, Int& count)
{
	const bool pastInt = start > 0 && count > std::numeric_limits<Int>::max() - start;
	Int end = count == -1 || pastInt ? length : (count < 0 ? start : start + count);
	start = std::clamp<Int>(start, 0, length);
	end = std::clamp<Int>(end, start, length);
	count = end - start;
}

Utf32Char UpperChar(Utf32Char c)
{
	if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
		return c - 0x20;
	return c;
}

// The number text of a conversion: where the prefix after leading blanks and tabs lies, and
// whether anything other than blanks and tabs follows it.
struct NumberText
{
	std::size_t from = 0;  // sign (without '+'), digits, point, fraction, exponent
	std::size_t end = 0;
	bool found = false;
	bool trailing = false;
};

bool IsDigitAt(const std::u32string& s, std::size_t k)
{
	return k < s.size() && s[k] >= U'0' && s[k] <= U'9';
}

std::size_t SkipDigits(const std::u32string& s, std::size_t k)
{
	while (IsDigitAt(s, k))
		++k;
	return k;
}

std::size_t SkipBlanks(const std::u32string& s, std::size_t k)
{
	while (k < s.size() && (s[k] == U' ' || s[k] == U'\t'))
		++k;
	return k;
}

// Where the number lies; ConvertNumber reads it.
NumberText ScanNumber(const std::u32string& s, bool allowFraction)
{
	NumberText r;
	const std::size_t n = s.size();
	const std::size_t first = SkipBlanks(s, 0);
	std::size_t sign = first;
	if (sign < n && (s[sign] == U'+' || s[sign] == U'-'))
		++sign;
	std::size_t end = SkipDigits(s, sign);
	std::size_t mantissaDigits = end - sign;
	if (allowFraction && end < n && s[end] == U'.')
	{
		const std::size_t fractionEnd = SkipDigits(s, end + 1);
		mantissaDigits += fractionEnd - end - 1;
		if (mantissaDigits > 0)
			end = fractionEnd;
	}
	if (mantissaDigits == 0)
	{
		r.trailing = first < n;
		return r;
	}
	r.found = true;
	if (allowFraction && end < n && (s[end] == U'e' || s[end] == U'E'))
	{
		std::size_t k = end + 1;
		if (k < n && (s[k] == U'+' || s[k] == U'-'))
			++k;
		if (IsDigitAt(s, k))
			end = SkipDigits(s, k);
	}
	// from_chars takes no '+' before the number; one in the exponent it does.
	r.from = first < n && s[first] == U'+' ? first + 1 : first;
	r.end = end;
	r.trailing = SkipBlanks(s, end) < n;
	return r;
}

// The number's characters (all ASCII) narrowed for from_chars; a number of the usual length is
// narrowed on the stack. False when from_chars takes no value from them (one out of range).
template <typename T, typename... Format>
bool ConvertNumber(const std::u32string& s, const NumberText& number, T& value, Format... format)
{
	const std::size_t length = number.end - number.from;
	char onStack[64];
	std::string onHeap;
	char* bytes = onStack;
	if (length > sizeof onStack)
	{
		onHeap.resize(length);
		bytes = onHeap.data();
	}
	std::transform(s.data() + number.from, s.data() + number.end, bytes, [](Utf32Char c) { return static_cast<char>(c); });
	return std::from_chars(bytes, bytes + length, value, format...).ec == std::errc();
}

template <typename I>
I ToInteger(const std::u32string& text, Bool* error)
{
	const NumberText num = ScanNumber(text, false);
	I value = 0;
	bool bad = !num.found || num.trailing;
	if (num.found && !ConvertNumber(text, num, value))
	{
		value = 0;
		bad = true;
	}
	if (error != nullptr)
		*error = bad;
	return value;
}

Float ToFloating(const std::u32string& text, bool& bad)
{
	const NumberText num = ScanNumber(text, true);
	Float value = 0.0;
	bad = !num.found || num.trailing;
	if (num.found && !ConvertNumber(text, num, value, std::chars_format::general))
	{
		value = 0.0;
		bad = true;
	}
	return value;
}
}  // namespace

namespace internal
{
Utf32Char LowerChar(Utf32Char c)
{
	if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
		return c + 0x20;
	return c;
}
}  // namespace internal

String::String(const Char* utf8)
{
	Decode(_text, utf8, -1, STRINGENCODING::UTF8);
}

String::String(const Char* bytes, Int length, STRINGENCODING encoding)
{
	Decode(_text, bytes, length, encoding);
}

String& String::SetCString(const Char* bytes, Int length, STRINGENCODING encoding)
{
	_text.clear();
	Decode(_text, bytes, length, encoding);
	return *this;
}

String& String::AppendCString(const Char* bytes, Int length, STRINGENCODING encoding)
{
	Decode(_text, bytes, length, encoding);
	return *this;
}

Utf32Char String::operator[](Int index) const
{
	if (index < 0 || index >= GetLength())
		return 0;
	return _text[static_cast<std::size_t>(index)];
}

Bool String::FindFirst(const String& str, Int* pos, Int start) const
{
	if (pos != nullptr)
		*pos = -1;
	if (str.IsEmpty() || start < 0 || start >= GetLength())
		return false;
	const std::size_t at = _text.find(str._text, static_cast<std::size_t>(start));
	if (at == std::u32string::npos)
		return false;
	if (pos != nullptr)
		*pos = static_cast<Int>(at);
	return true;
}

Bool String::FindFirst(Utf32Char ch, Int* pos, Int start) const
{
	if (pos != nullptr)
		*pos = -1;
	if (start < 0 || start >= GetLength())
		return false;
	const std::size_t at = _text.find(ch, static_cast<std::size_t>(start));
	if (at == std::u32string::npos)
		return false;
	if (pos != nullptr)
		*pos = static_cast<Int>(at);
	return true;
}

Bool String::FindLast(const String& str, Int* pos, Int start) const
{
	if (pos != nullptr)
		*pos = -1;
	if (str.IsEmpty() || IsEmpty() || start < -1 || start >= GetLength())
		return false;
	const std::size_t from = start == -1 ? std::u32string::npos : static_cast<std::size_t>(start);
	const std::size_t at = _text.rfind(str._text, from);
	if (at == std::u32string::npos)
		return false;
	if (pos != nullptr)
		*pos = static_cast<Int>(at);
	return true;
}

String String::SubStr(Int start, Int count) const
{
	ClipRange(GetLength(), start, count);
	String out;
	out._text = _text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
	return out;
}

String String::Right(Int count) const
{
	if (count <= 0)
		return String();
	return SubStr(std::max<Int>(0, GetLength() - count));
}

String& String::Delete(Int start, Int count)
{
	if (count < -1)
		return *this;
	ClipRange(GetLength(), start, count);
	_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
	return *this;
}

String& String::Insert(Int position, const String& str)
{
	position = std::clamp<Int>(position, 0, GetLength());
	_text.insert(static_cast<std::size_t>(position), str._text);
	return *this;
}

String String::ToLower() const
{
	String out(*this);
	for (Utf32Char& c : out._text)
		c = internal::LowerChar(c);
	return out;
}

String String::ToUpper() const
{
	String out(*this);
	for (Utf32Char& c : out._text)
		c = UpperChar(c);
	return out;
}

Float String::ParseToFloat(Int* error, Int /*unit*/, Int /*angletype*/, Int base) const
{
	bool bad = false;
	Float value = base == 10 ? ToFloating(_text, bad) : 0.0;
	if (base != 10)
		bad = true;
	if (error != nullptr)
		*error = bad ? 1 : 0;
	return value;
}

Float String::ToFloat(Bool* error) const
{
	bool bad = false;
	const Float value = ToFloating(_text, bad);
	if (error != nullptr)
		*error = bad;
	return value;
}

Int32 String::ToInt32(Bool* error) const
{
	return ToInteger<Int32>(_text, error);
}

Int64 String::ToInt64(Bool* error) const
{
	return ToInteger<Int64>(_text, error);
}

String String::IntToString(Int32 value)
{
	return IntToString(static_cast<Int64>(value));
}

String String::IntToString(Int64 value)
{
	char buffer[32];
	const auto res = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return String(buffer, res.ptr - buffer);
}

String String::FloatToString(Float value)
{
	char buffer[64];
	const auto res = std::to_chars(buffer, buffer + sizeof(buffer), value);
	return String(buffer, res.ptr - buffer);
}

String String::FloatToString(Float value, Int32 digitsAfterPoint)
{
	if (digitsAfterPoint < 0)
		return FloatToString(value);
	char buffer[400];
	const auto res = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed,
		std::min<Int32>(digitsAfterPoint, 40));
	if (res.ec != std::errc())
		return FloatToString(value);
	return String(buffer, res.ptr - buffer);
}

Int32 String::ComparePart(const String& str, Int count, Int pos) const
{
	const String mine = SubStr(pos, count);
	const String theirs = str.SubStr(0, count);
	return mine.Compare(theirs);
}

Int32 String::Compare(const String& str) const
{
	const int c = _text.compare(str._text);
	return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

String internal::Joined(std::initializer_list<const String*> parts)
{
	std::size_t length = 0;
	for (const String* part : parts)
		length += part->_text.size();
	String joined;
	joined._text.reserve(length);
	for (const String* part : parts)
		joined._text += part->_text;
	return joined;
}

String& String::operator+=(const String& str)
{
	_text += str._text;
	return *this;
}

String& String::operator+=(Utf32Char ch)
{
	_text.push_back(ch);
	return *this;
}

Char* String::GetCStringCopy(STRINGENCODING encoding) const
{
	const std::string bytes = Encode(_text, encoding);
	Char* copy = static_cast<Char*>(DefaultAllocator::Alloc(static_cast<Int>(bytes.size()) + 1, MAXON_SOURCE_LOCATION));
	if (copy == nullptr)
		return nullptr;
	std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
	return copy;
}

Int String::GetCString(Char* buffer, Int bufferSize, STRINGENCODING encoding) const
{
	if (buffer == nullptr || bufferSize <= 0)
		return 0;
	// Whole characters only: a multi-byte character that does not fit is left out.
	std::string bytes;
	for (Utf32Char c : _text)
	{
		const std::string one = Encode(std::u32string(1, c), encoding);
		if (static_cast<Int>(bytes.size() + one.size()) > bufferSize - 1)
			break;
		bytes += one;
	}
	std::memcpy(buffer, bytes.data(), bytes.size());
	buffer[bytes.size()] = '\0';
	return static_cast<Int>(bytes.size());
}

std::string String::GetUtf8() const
{
	return Encode(_text, STRINGENCODING::UTF8);
}

String String::FromSystemBytes(const Char* bytes, Int length)
{
	String text;
	Decode(text._text, bytes, length, STRINGENCODING::UTF8, InvalidBytes::Escape);
	return text;
}

std::string String::GetSystemBytes() const
{
	return Encode(_text, STRINGENCODING::UTF8, EscapedBytes::Raw);
}

Bool String::HoldsEscapedBytes() const
{
	return std::any_of(_text.begin(), _text.end(), IsEscapedByte);
}
}  // namespace maxon
