// The .ibl line helpers, and the colour parser of the manager that rests on them.
#include "initools.h"

#include "sibl.h"

namespace
{
// Length of the run of characters that pass the test at the start of text.
template <typename Test>
Int LeadingRun(const String& text, Test test)
{
	const Int length = text.GetLength();
	Int n = 0;
	while (n < length && test(text[n]))
		++n;
	return n;
}

// Index one past the last character that fails the test (0 when all pass).
template <typename Test>
Int EndBeforeTrailingRun(const String& text, Test test)
{
	Int end = text.GetLength();
	while (end > 0 && test(text[end - 1]))
		--end;
	return end;
}
}  // namespace

String IniLineTools::TrimLeft(String text) const
{
	text.Delete(0, LeadingRun(text, IsWhiteSpace));
	return text;
}

String IniLineTools::TrimRight(String text) const
{
	const Int end = EndBeforeTrailingRun(text, IsWhiteSpace);
	text.Delete(end, text.GetLength() - end);
	return text;
}

String IniLineTools::Trim(String text) const
{
	return TrimRight(TrimLeft(std::move(text)));
}

String IniLineTools::GetKey(String line) const
{
	Int pos = -1;
	if (!line.FindFirst(U'=', &pos, 0))
		return String();
	line.Delete(pos, line.GetLength() - pos);
	return TrimRight(std::move(line));
}

String IniLineTools::GetValue(String line) const
{
	Int pos = -1;
	if (!line.FindFirst(U'=', &pos, 0))
		return String();
	line.Delete(0, pos + 1);
	return StripQuotes(Trim(std::move(line)));
}

String IniLineTools::StripQuotes(String text) const
{
	text.Delete(0, LeadingRun(text, IsQuote));
	const Int end = EndBeforeTrailingRun(text, IsQuote);
	text.Delete(end, text.GetLength() - end);
	return text;
}

Int32 IniLineTools::CompareNoCase(String a, String b) const
{
	return a.ToLower().ComparePart(b.ToLower(), -1, 0);
}

Vector SIBLDialog::ParseColor(String colorText)
{
	const IniLineTools tools;
	const String text = tools.Trim(std::move(colorText));
	Float64 red = 1.0;
	Float64 green = 1.0;

	// A search that finds nothing leaves -1, so with fewer than two commas blue is read from the
	// start of the text (the host's conversion then takes its leading number).
	Int first = 0;
	if (text.FindFirst(U',', &first, 0))
		red = text.SubStr(0, first).ParseToFloat() / 255.0;
	Int second = 0;
	if (text.FindFirst(U',', &second, first + 1))
		green = text.SubStr(first + 1, second - first - 1).ParseToFloat() / 255.0;
	const Float64 blue = text.SubStr(second + 1).ParseToFloat() / 255.0;
	return Vector(red, green, blue);
}
