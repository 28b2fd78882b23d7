// The plug-in folder's resources as the module relies on them: each of the four dialog layouts,
// read by the stand-in's resource loader, holds every gadget the module addresses with the kind
// its code treats it as, every label resolves to a text, and the pictures have the sizes the
// user areas draw them at.
#include <set>
#include <string>
#include <vector>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"

namespace
{
constexpr Int32 kManager = 10001;
constexpr Int32 kPreview = 10078;
constexpr Int32 kAbout = 10081;
constexpr Int32 kAddCollection = 10088;

// Any of the number fields: the module sets and reads them as Float (SetFloat, SetMeter).
constexpr const char* kNumber = "number";
// The module only enables and disables it; the layout picks the kind.
constexpr const char* kAnyKind = "any";

struct ExpectedGadget
{
	Int32 dialog;
	Int32 id;
	const char* kind;  // a kind of hosttest::GadgetInfo, or kNumber / kAnyKind
	const char* role;
};

// Every gadget the module's code addresses, by dialog.
const ExpectedGadget kGadgets[] = {
	{kManager, 10002, "userarea", "banner"},
	{kManager, 10003, "tab", "browser pages"},
	{kManager, 10004, "group", "thumbnails page"},
	{kManager, 10005, "combobox", "collection"},
	{kManager, 10006, "checkbox", "all collections"},
	{kManager, 10007, "scrollgroup", "status line"},
	{kManager, 10008, "group", "thumbnail group"},
	{kManager, 10009, "group", "details page"},
	{kManager, 10010, "listview", "set list"},
	{kManager, 10011, "button", "reload collection"},
	{kManager, 10012, "bitmapbutton", "set image"},
	{kManager, 10013, "button", "preview"},
	{kManager, 10014, "statictext", "name"},
	{kManager, 10015, "statictext", "author"},
	{kManager, 10016, "statictext", "location"},
	{kManager, 10017, "hyperlink", "link"},
	{kManager, 10018, "userarea", "comment"},
	{kManager, 10019, "statictext", "latitude"},
	{kManager, 10020, "statictext", "longitude"},
	{kManager, 10021, "statictext", "date"},
	{kManager, 10022, "statictext", "time"},
	{kManager, 10023, "statictext", "number of lights"},
	{kManager, 10024, "userarea", "sun colour"},
	{kManager, 10025, "statictext", "number of Lightsmith entries"},
	{kManager, 10026, "button", "apply preset"},
	{kManager, 10027, "button", "reload preset"},
	{kManager, 10028, "button", "sIBL-Edit"},
	{kManager, 10029, "button", "clear scene"},
	{kManager, 10030, "checkbox", "global illumination"},
	{kManager, 10031, "checkbox", "background"},
	{kManager, 10032, "checkbox", "lighting"},
	{kManager, 10033, "checkbox", "reflection"},
	{kManager, 10034, "checkbox", "sun"},
	{kManager, 10035, "checkbox", "lights"},
	{kManager, 10036, "combobox", "light type"},
	{kManager, 10037, "checkbox", "switch off lights"},
	{kManager, 10038, "checkbox", "rotate to north"},
	{kManager, 10039, "checkbox", "remove earlier sets"},
	{kManager, 10040, "combobox", "render engine"},
	{kManager, 10041, kAnyKind, "follows the reflection option"},
	{kManager, 10042, kAnyKind, "follows the background option"},
	{kManager, 10048, kNumber, "Redshift sun value"},
	{kManager, 10050, "radiogroup", "filter: comments or names"},
	{kManager, 10053, "edittext", "filter keywords"},
	{kManager, 10054, "radiogroup", "filter: any or all"},
	{kManager, 10058, "button", "apply filter"},
	{kManager, 10059, "button", "clear filter"},
	{kManager, 10061, "combobox", "collection (preferences)"},
	{kManager, 10062, "checkbox", "remember collection"},
	{kManager, 10064, "button", "add collection"},
	{kManager, 10065, "button", "remove collection"},
	{kManager, 10066, "filename", "sIBL-Edit folder"},
	{kManager, 10067, "checkbox", "sun from lights"},
	{kManager, 10068, "checkbox", "spheres"},
	{kManager, 10069, kNumber, "sphere radius"},
	{kManager, 10070, kNumber, "Lightsmith scale"},
	{kManager, 10071, "combobox", "background preview size"},
	{kManager, 10072, "checkbox", "confirm clear"},
	{kManager, 10074, "checkbox", "save on close"},
	{kManager, 10075, "button", "save preferences"},
	{kManager, 10076, "button", "close"},
	{kManager, 10077, kNumber, "Redshift light value"},
	{kPreview, 10079, "bitmapbutton", "preview image"},
	{kPreview, 10080, "button", "close"},
	{kAbout, 10082, "userarea", "About picture"},
	{kAbout, 10083, "statictext", "version"},
	{kAbout, 10084, "statictext", "copyright"},
	{kAbout, 10085, "hyperlink", "website"},
	{kAbout, 10086, "hyperlink", "sIBL overview"},
	{kAbout, 10087, "button", "close"},
	{kAddCollection, 10089, "edittext", "collection name"},
	{kAddCollection, 10090, "filename", "collection folder"},
	{kAddCollection, IDC_OK, "button", "OK"},
};

// Groups whose entries the module sets by id: radio choices and tab pages.
struct ExpectedEntries
{
	Int32 dialog;
	Int32 id;
	std::vector<Int32> entries;
};

const ExpectedEntries kEntries[] = {
	{kManager, 10003, {10004, 10009}},
	{kManager, 10050, {10051, 10052}},
	{kManager, 10054, {10055, 10056}},
};

bool KindMatches(const std::string& kind, const std::string& expected)
{
	if (expected == kAnyKind)
		return true;
	if (expected == kNumber)
		return kind == "editnumber" || kind == "editnumberarrows" || kind == "editslider";
	return kind == expected;
}

// A dialog that only loads one layout of the plug-in folder, as the module's dialogs do.
class LayoutProbe : public GeDialog
{
public:
	explicit LayoutProbe(Int32 layout) : _layout(layout) {}
	~LayoutProbe() override
	{
		if (IsOpen())
			Close();
	}

	Bool CreateLayout() override
	{
		GeDialog::CreateLayout();
		_resource.Init(GeGetPluginPath(), true);
		_loaded = LoadDialogResource(_layout, &_resource, 0);
		return _loaded;
	}

	bool loaded() const { return _loaded; }

private:
	Int32 _layout;
	GeResource _resource;
	bool _loaded = false;
};

class Layout : public ::testing::Test
{
protected:
	void SetUp() override { hosttest::SetPluginFolder(testutil::SourceDir()); }

	// Opens the layout in a probe dialog; failures name the resource errors.
	void Open(LayoutProbe& probe, Int32 layout)
	{
		hosttest::ClearResourceErrors();
		ASSERT_TRUE(probe.Open(DLG_TYPE::ASYNC, 990000 + layout)) << "layout " << layout;
		ASSERT_TRUE(probe.loaded()) << "layout " << layout;
		EXPECT_THAT(hosttest::ResourceErrors(), ::testing::IsEmpty()) << "layout " << layout;
	}

	hosttest::HostGuard _guard;
};

TEST_F(Layout, EveryGadgetTheModuleAddressesExistsWithItsKind)
{
	for (Int32 layout : {kManager, kPreview, kAbout, kAddCollection})
	{
		LayoutProbe probe(layout);
		Open(probe, layout);
		for (const ExpectedGadget& row : kGadgets)
		{
			if (row.dialog != layout)
				continue;
			const hosttest::GadgetInfo gadget = hosttest::Gadget(&probe, row.id);
			EXPECT_TRUE(gadget.exists) << "layout " << layout << ", gadget " << row.id << " (" << row.role << ")";
			EXPECT_TRUE(KindMatches(gadget.kind, row.kind))
				<< "layout " << layout << ", gadget " << row.id << " (" << row.role << ") is a " << gadget.kind
				<< ", expected " << row.kind;
		}
	}
}

TEST_F(Layout, RadioChoicesAndTabPagesAreEntriesOfTheirGroups)
{
	for (const ExpectedEntries& row : kEntries)
	{
		LayoutProbe probe(row.dialog);
		Open(probe, row.dialog);
		std::vector<Int32> ids;
		for (const hosttest::Entry& entry : hosttest::Gadget(&probe, row.id).entries)
			ids.push_back(entry.id);
		EXPECT_THAT(ids, ::testing::IsSupersetOf(row.entries)) << "group " << row.id;
	}
}

TEST_F(Layout, ThumbnailsLandInsideTheScrollGroupThatCarriesTheStatusLine)
{
	LayoutProbe probe(kManager);
	Open(probe, kManager);
	const hosttest::GadgetInfo scroll = hosttest::Gadget(&probe, 10007);
	EXPECT_TRUE(scroll.statusBar);
	EXPECT_THAT(scroll.children, ::testing::Contains(10008));
	// Thumbnails are added at the end of 10008, so it must start empty.
	EXPECT_THAT(hosttest::Gadget(&probe, 10008).children, ::testing::IsEmpty());
}

TEST_F(Layout, FolderFieldsChooseFolders)
{
	for (const auto& [layout, id] : {std::pair{kManager, 10066}, std::pair{kAddCollection, 10090}})
	{
		LayoutProbe probe(layout);
		Open(probe, layout);
		EXPECT_TRUE(hosttest::Gadget(&probe, id).settings.GetBool(FILENAME_DIRECTORY)) << "gadget " << id;
	}
}

// The module finds a gadget by the first one with its id, so a second one would be dead.
TEST_F(Layout, NoIdIsUsedTwiceInALayout)
{
	for (Int32 layout : {kManager, kPreview, kAbout, kAddCollection})
	{
		LayoutProbe probe(layout);
		Open(probe, layout);
		std::set<Int32> seen;
		for (Int32 id : hosttest::GadgetIds(&probe))
			EXPECT_TRUE(seen.insert(id).second) << "layout " << layout << ", id " << id;
	}
}

TEST_F(Layout, EveryLabelHasItsText)
{
	for (Int32 layout : {kManager, kPreview, kAbout, kAddCollection})
	{
		LayoutProbe probe(layout);
		Open(probe, layout);
		EXPECT_FALSE(hosttest::Utf8(probe.GetTitle()).empty()) << "layout " << layout;
		for (Int32 id : hosttest::GadgetIds(&probe))
		{
			const hosttest::GadgetInfo gadget = hosttest::Gadget(&probe, id);
			if (gadget.kind == "button" || gadget.kind == "checkbox")
			{
				EXPECT_FALSE(gadget.text.empty()) << "layout " << layout << ", gadget " << id;
			}
			if (gadget.kind == "radiogroup" || gadget.kind == "tab")
			{
				for (const hosttest::Entry& entry : gadget.entries)
					EXPECT_FALSE(entry.text.empty()) << "layout " << layout << ", entry " << entry.id << " of " << id;
			}
		}
	}
}

// The banner shows the picture's top-left 900 x 90 pixels stretched over its area, and the About
// picture is stretched whole over its area: pictures and areas must agree.
TEST_F(Layout, PicturesFitTheAreasThatDrawThem)
{
	struct Row
	{
		Int32 layout, area;
		const char* file;
		Int32 width, height;
	};
	for (const Row& row : {Row{kManager, 10002, "banner.tif", 900, 90}, Row{kAbout, 10082, "about.tif", 400, 200}})
	{
		BaseBitmap* bmp = BaseBitmap::Alloc();
		ASSERT_NE(bmp, nullptr);
		EXPECT_EQ(bmp->Init(GeGetPluginResourcePath() + Filename(row.file)), IMAGERESULT::OK) << row.file;
		EXPECT_EQ(bmp->GetBw(), row.width) << row.file;
		EXPECT_EQ(bmp->GetBh(), row.height) << row.file;
		BaseBitmap::Free(bmp);

		LayoutProbe probe(row.layout);
		Open(probe, row.layout);
		const hosttest::GadgetInfo area = hosttest::Gadget(&probe, row.area);
		EXPECT_EQ(area.width, row.width) << row.file;
		EXPECT_EQ(area.height, row.height) << row.file;
	}
}

TEST_F(Layout, CommandIconAndHelpFileAreInThePluginFolder)
{
	AutoBitmap icon(maxon::String("velkin.tif"));
	EXPECT_NE(static_cast<BaseBitmap*>(icon), nullptr);
	EXPECT_EQ(testutil::ReadFile(testutil::SourceDir() + "/Velkin.pdf").substr(0, 5), "%PDF-");
}
}  // namespace
