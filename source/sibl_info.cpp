// The information panel's texts of a set's place and time of recording: a coordinate with its
// hemisphere, a date with the month's name, a time on the 12-hour clock. The raw texts come from
// the set file unchanged; nothing here reports an error.
#include "sibl.h"

namespace
{
constexpr Float64 RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr Int64 NOON = 12 * 3600;

const String MONTH_NAMES[] = {"January"_s, "February"_s, "March"_s, "April"_s, "May"_s, "June"_s, "July"_s,
	"August"_s, "September"_s, "October"_s, "November"_s, "December"_s};

struct TextParts
{
	String first, second, third;
};

// Splits "a:b:c". A failed search leaves the part it would end empty and the next part starts
// one character after the reported position (-1, so at the start); when the second ":" is
// missing the second part runs to the end, so "14:30" still reads as hours and minutes.
TextParts SplitAtColons(const String& text)
{
	TextParts parts;
	const Int n = text.GetLength();
	Int p1 = -1;
	if (text.FindFirst(":"_s, &p1, 0))
		parts.first = text.SubStr(0, p1);
	if (p1 + 1 >= n)
		return parts;
	Int p2 = -1;
	if (!text.FindFirst(":"_s, &p2, p1 + 1))
	{
		parts.second = text.SubStr(p1 + 1);
		return parts;
	}
	parts.second = text.SubStr(p1 + 1, p2 - p1 - 1);
	if (p2 + 1 < n)
		parts.third = text.SubStr(p2 + 1);
	return parts;
}

// The part's value when it lies in 1..max, else 0: a day or month outside its range is left out
// with its separator.
Int32 ValueInRange(const String& part, Int32 max)
{
	const Int32 value = part.ToInt32();
	return value >= 1 && value <= max ? value : 0;
}

// "07" shows as "7"; a lone "0" stays.
String WithoutLeadingZero(const String& part)
{
	if (part.GetLength() > 1 && part[0] == U'0')
		return part.SubStr(1, 1);
	return part;
}
}  // namespace

String SIBLDialog::FormatGeoCoordinate(String coordinate, Bool latitude)
{
	if (coordinate.IsEmpty())
		return String();
	Float64 radians = coordinate.ParseToFloat() * RADIANS_PER_DEGREE;
	String suffix = latitude ? " N"_s : " E"_s;
	if (radians < 0.0)
	{
		radians = -radians;
		suffix = latitude ? " S"_s : " W"_s;
	}
	GeData value;
	value.SetFloat(radians);
	return FormatNumber(value, FORMAT_DEGREE, 0, true) + suffix;
}

String SIBLDialog::FormatDate(String date)
{
	if (date.IsEmpty())
		return String();
	const TextParts parts = SplitAtColons(date);
	const Int32 month = ValueInRange(parts.second, 12);
	const Int32 day = ValueInRange(parts.third, 31);
	String text = month > 0 ? MONTH_NAMES[month - 1] + " "_s : String();
	if (day > 0)
		text += WithoutLeadingZero(parts.third) + ", "_s;
	return text + parts.first;
}

String SIBLDialog::FormatTime(String time)
{
	if (time.IsEmpty())
		return String();
	TextParts parts = SplitAtColons(time);
	const Int64 hours = parts.first.ToInt32();
	const Int64 minutes = parts.second.ToInt32();
	const Int64 seconds = parts.third.ToInt32();
	// Wide enough for any Int32 parts: none of them is range-checked.
	const Int64 timeOfDay = (hours * 60 + minutes) * 60 + seconds;

	String hour = parts.first;
	String marker = "AM"_s;
	if (timeOfDay >= NOON)
	{
		marker = "PM"_s;
		hour = String::IntToString(hours - 12);
	}
	hour = WithoutLeadingZero(hour);
	if (hour == "0"_s)
		hour = "12"_s;
	return hour + ":"_s + parts.second + " "_s + marker;
}
