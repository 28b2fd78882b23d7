// FormatNumber: a value as the host shows it in a unit format. The texts are fixed in
// c4d_plugin.h (the stand-in's "user's number settings").
#include <cmath>
#include <cstdio>
#include <string>

#include "c4d_plugin.h"

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;  // 180 / pi

// Three decimals, trailing zeros and point dropped, no "-0".
std::string Decimal(double value, int decimals)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value > 0 ? "inf" : "-inf";
	char buffer[400];  // a double has at most 309 digits before the point
	std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, decimals == 0 ? std::round(value) : value);
	std::string text = buffer;
	if (text.find('.') != std::string::npos)
	{
		while (text.back() == '0')
			text.pop_back();
		if (text.back() == '.')
			text.pop_back();
	}
	if (text == "-0")
		text = "0";
	return text;
}
}  // namespace

maxon::String FormatNumber(const GeData& value, Int32 format, Int32 /*fps*/, Bool unit)
{
	const double v = value.GetFloat();
	std::string text;
	const char* suffix = "";
	switch (format)
	{
		case FORMAT_INT:
			text = Decimal(v, 0);
			break;
		case FORMAT_PERCENT:
			text = Decimal(v * 100.0, 3);
			suffix = "%";
			break;
		case FORMAT_DEGREE:
			text = Decimal(v * kDegreesPerRadian, 3);
			suffix = "\xC2\xB0";  // U+00B0 DEGREE SIGN
			break;
		case FORMAT_METER:
			text = Decimal(v, 3);
			suffix = " cm";
			break;
		case FORMAT_FLOAT:
		default:
			text = Decimal(v, 3);
			break;
	}
	if (unit)
		text += suffix;
	return maxon::String(text.data(), static_cast<Int>(text.size()));
}
