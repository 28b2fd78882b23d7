// Text helpers of the .ibl reader and the keyword filter: trimming, cutting a key line into key
// and value at its first "=", removing the quotes around a value and comparing without case.
//
// White space is exactly blank, line feed, tab and carriage return. Every operation takes its
// text by value and returns a new one; nothing is kept between calls.
#pragma once

#include "c4d.h"

class IniLineTools
{
public:
	// The white space and the quote of the cuts below. Both are ASCII, so a cut made on the raw
	// bytes of a line, as the .ibl reader makes it, gives what the same cut on its text gives.
	static constexpr Bool IsWhiteSpace(Utf32Char c) { return c == U' ' || c == U'\n' || c == U'\t' || c == U'\r'; }
	static constexpr Bool IsQuote(Utf32Char c) { return c == U'"'; }

	// Without the leading / trailing / both runs of white space.
	String TrimLeft(String text) const;
	String TrimRight(String text) const;
	String Trim(String text) const;
	// The text before the first "=" without its trailing white space; empty without "=".
	String GetKey(String line) const;
	// The text after the first "=", trimmed, then without its runs of leading and trailing
	// double quotes; empty without "=".
	String GetValue(String line) const;
	// Without the leading run and the trailing run of double quotes; inner quotes stay.
	String StripQuotes(String text) const;
	// Negative, zero or positive; zero when both texts are equal once lower-cased.
	Int32 CompareNoCase(String a, String b) const;
};
