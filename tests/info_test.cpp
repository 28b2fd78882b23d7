// The information panel's texts of a set's coordinates, date and time. The degree text is the
// stand-in's FormatNumber with FORMAT_DEGREE: three decimals at most and "°" after the number.
#include "sibl.h"
#include "testutil.h"

namespace
{
struct Case
{
	const char* input;
	const char* shown;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
	return os << '"' << c.input << '"';
}

struct CoordinateCase
{
	const char* input;
	bool latitude;
	const char* shown;
};

const CoordinateCase kCoordinates[] = {
	{"", true, ""},
	{"", false, ""},
	{"-33.86", true, "33.86\u00b0 S"},
	{"151.21", false, "151.21\u00b0 E"},
	{"0", true, "0\u00b0 N"},
	{"-0.5", false, "0.5\u00b0 W"},
	{"37.048", true, "37.048\u00b0 N"},
	{"-2.39", false, "2.39\u00b0 W"},
};

const Case kDates[] = {
	{"", ""},
	{"2007:10:27", "October 27, 2007"},
	{"2010:05:01", "May 1, 2010"},
	{"2010:5:9", "May 9, 2010"},
	{"2010:13:01", "1, 2010"},
	{"2010:05:32", "May 2010"},
	{"2010:00:00", "2010"},
	{"2010:02:31", "February 31, 2010"},
	{"2010:12:07", "December 7, 2010"},
	{"2010:01:10", "January 10, 2010"},
	// One ":" only: year and month.
	{"2010:05", "May 2010"},
};

const Case kTimes[] = {
	{"", ""},
	{"14:30:00", "2:30 PM"},
	{"09:05:00", "9:05 AM"},
	{"11:59:59", "11:59 AM"},
	{"12:00:00", "12:00 PM"},
	{"12:45:10", "12:45 PM"},
	{"00:15:00", "12:15 AM"},
	{"23:59:59", "11:59 PM"},
	{"7:5:0", "7:5 AM"},
	// One ":" only: hours and minutes.
	{"14:30", "2:30 PM"},
	// No part is range-checked, and none overflows.
	{"2147483647:00:00", "2147483635:00 PM"},
	{"10:2147483647:2147483647", "-2:2147483647 PM"},
};
}  // namespace

TEST(Info, CoordinatesShowDegreesWithTheirHemisphere)
{
	for (const CoordinateCase& c : kCoordinates)
		EXPECT_EQ(SIBLDialog::FormatGeoCoordinate(String(c.input), c.latitude).GetUtf8(), c.shown)
			<< '"' << c.input << "\" " << (c.latitude ? "latitude" : "longitude");
}

TEST(Info, DatesShowTheMonthsNameAndLeaveOutOfRangeParts)
{
	for (const Case& c : kDates)
		EXPECT_EQ(SIBLDialog::FormatDate(String(c.input)).GetUtf8(), c.shown) << c;
}

TEST(Info, TimesShowOnTheTwelveHourClock)
{
	for (const Case& c : kTimes)
		EXPECT_EQ(SIBLDialog::FormatTime(String(c.input)).GetUtf8(), c.shown) << c;
}
