// Ids of Velkin's resources: the four dialog layouts, their gadgets, the manager's menu
// commands and the strings. A dialog's layout is res/dialogs/<DLG name>.res and its texts
// res/strings_en-US/dialogs/<DLG name>.str; the global texts (command, menus, drop-down entries)
// are in res/strings_en-US/c4d_strings.str. The values are the ids the module's code addresses
// and the preferences store; never renumber them.
//
// Everything that reaches the manager's Command handler has an id here: menu entries (IDM_),
// gadgets (IDC_). Thumbnails are added by code in a range of their own, above every id here.
// The entries of the fixed drop-downs are option values (light type 0/1, render engine 0/1,
// preview size 7000 to 7008), kept with the settings in code; only their texts are here.
enum
{
	// ---- menu commands of the manager ------------------------------------------------------
	IDM_ADD_COLLECTION = 6003,
	IDM_REMOVE_COLLECTION = 6004,
	IDM_RELOAD_COLLECTION = 6005,
	IDM_RELOAD_PRESET = 6006,
	IDM_SAVE_PREFERENCES = 6007,
	IDM_CLOSE = 6010,
	IDM_APPLY_PRESET = 6012,
	IDM_CLEAR_SCENE = 6013,
	IDM_SIBLEDIT = 6014,
	IDM_HELP = 6020,
	IDM_ABOUT = 6030,

	// ---- the manager (non-modal) ----------------------------------------------------------
	DLG_VELKIN_MANAGER = 10001,
	IDC_BANNER = 10002,                 // user area: banner.tif
	IDC_BROWSER_TABS = 10003,           // tab group: pages 10004 and 10009
	IDC_PAGE_THUMBNAILS = 10004,        // page: the thumbnails
	IDC_COLLECTION = 10005,             // drop-down: current collection
	IDC_ALL_COLLECTIONS = 10006,        // check box
	IDC_THUMBNAIL_SCROLL = 10007,       // scroll group with the status line
	IDC_THUMBNAIL_GROUP = 10008,        // group that receives the thumbnails
	IDC_PAGE_PRESET = 10009,            // page: list of sets and the shown set's information
	IDC_PRESET_LIST = 10010,            // list view
	IDC_RELOAD_COLLECTION = 10011,      // button
	IDC_INFO_IMAGE = 10012,             // bitmap button: the set's thumbnail picture
	IDC_PREVIEW = 10013,                // button: opens the preview
	IDC_INFO_NAME = 10014,              // texts of the shown set
	IDC_INFO_AUTHOR = 10015,
	IDC_INFO_LOCATION = 10016,
	IDC_INFO_LINK = 10017,              // hyperlink
	IDC_INFO_COMMENT = 10018,           // user area: word-wrapped comment
	IDC_INFO_LATITUDE = 10019,
	IDC_INFO_LONGITUDE = 10020,
	IDC_INFO_DATE = 10021,
	IDC_INFO_TIME = 10022,
	IDC_INFO_LIGHTS = 10023,            // number of lights
	IDC_INFO_SUN_COLOR = 10024,         // user area: sun colour swatch
	IDC_INFO_LIGHTSMITH = 10025,        // number of Lightsmith entries
	IDC_APPLY_PRESET = 10026,           // buttons
	IDC_RELOAD_PRESET = 10027,
	IDC_SIBLEDIT = 10028,
	IDC_CLEAR_SCENE = 10029,
	IDC_ENABLE_GI = 10030,              // build options
	IDC_CREATE_BACKGROUND = 10031,
	IDC_CREATE_LIGHTING = 10032,
	IDC_CREATE_REFLECTION = 10033,
	IDC_CREATE_SUN = 10034,
	IDC_CREATE_LIGHTS = 10035,
	IDC_LIGHT_TYPE = 10036,             // drop-down
	IDC_SWITCH_OFF_LIGHTS = 10037,
	IDC_ROTATE_TO_NORTH = 10038,
	IDC_REMOVE_OLD_SETS = 10039,
	IDC_RENDER_ENGINE = 10040,          // drop-down
	IDC_REFLECTION_NOTE = 10041,        // text beside the reflection option, greyed with it
	IDC_BACKGROUND_NOTE = 10042,        // text beside the background option, greyed with it
	IDC_REDSHIFT_SUN_SETTING = 10048,   // number field
	IDC_FILTER_SEARCH_IN = 10050,       // radio group: 10051 or 10052
	IDC_FILTER_IN_COMMENTS = 10051,
	IDC_FILTER_IN_NAMES = 10052,
	IDC_FILTER_KEYWORDS = 10053,        // text field
	IDC_FILTER_MATCH = 10054,           // radio group: 10055 or 10056
	IDC_FILTER_MATCH_ANY = 10055,
	IDC_FILTER_MATCH_ALL = 10056,
	IDC_APPLY_FILTER = 10058,
	IDC_CLEAR_FILTER = 10059,
	IDC_PREFS_COLLECTION = 10061,       // drop-down: current collection (preferences page)
	IDC_REMEMBER_COLLECTION = 10062,
	IDC_ADD_COLLECTION = 10064,
	IDC_REMOVE_COLLECTION = 10065,
	IDC_SIBLEDIT_FOLDER = 10066,        // file name (folder)
	IDC_SUN_FROM_LIGHTS = 10067,
	IDC_USE_SPHERES = 10068,
	IDC_SPHERE_RADIUS = 10069,          // distance field
	IDC_LIGHTSMITH_SCALE = 10070,       // number field
	IDC_BG_PREVIEW_SIZE = 10071,        // drop-down
	IDC_CONFIRM_CLEAR = 10072,
	IDC_SAVE_ON_CLOSE = 10074,
	IDC_SAVE_PREFERENCES = 10075,
	IDC_CLOSE = 10076,
	IDC_REDSHIFT_LIGHT_SETTING = 10077, // number field

	// ---- preview (modal) -----------------------------------------------------------------
	DLG_VELKIN_PREVIEW = 10078,
	IDC_PREVIEW_IMAGE = 10079,          // bitmap button
	IDC_PREVIEW_CLOSE = 10080,

	// ---- About box (modal) ---------------------------------------------------------------
	DLG_VELKIN_ABOUT = 10081,
	IDC_ABOUT_BANNER = 10082,           // user area: about.tif
	IDC_ABOUT_VERSION = 10083,
	IDC_ABOUT_COPYRIGHT = 10084,
	IDC_ABOUT_WEBSITE = 10085,          // hyperlinks
	IDC_ABOUT_SIBL = 10086,
	IDC_ABOUT_CLOSE = 10087,

	// ---- add collection (modal) ----------------------------------------------------------
	DLG_VELKIN_ADD_COLLECTION = 10088,
	IDC_ADDCOLL_NAME = 10089,           // text field
	IDC_ADDCOLL_FOLDER = 10090,         // file name (folder)

	// ---- groups of the manager that only the layout uses ---------------------------------
	IDC_OPTION_TABS = 10100,
	IDC_PAGE_BUILD,
	IDC_PAGE_SCENE,
	IDC_PAGE_PREFERENCES,

	// ---- strings ---------------------------------------------------------------------------
	// Global (c4d_strings.str): the command, the menus, the fixed drop-downs.
	IDS_VELKIN = 11000,
	IDS_VELKIN_HELP,
	IDS_MENU_FILE,
	IDS_MENU_APPLY_PRESET,
	IDS_MENU_CLEAR_SCENE,
	IDS_MENU_SIBLEDIT,
	IDS_MENU_ADD_COLLECTION,
	IDS_MENU_REMOVE_COLLECTION,
	IDS_MENU_RELOAD_COLLECTION,
	IDS_MENU_RELOAD_PRESET,
	IDS_MENU_SAVE_PREFERENCES,
	IDS_MENU_CLOSE,
	IDS_MENU_HELP,
	IDS_MENU_SHOW_HELP,
	IDS_MENU_ABOUT,
	IDS_LIGHT_SPOTS,
	IDS_LIGHT_OMNIS,
	IDS_ENGINE_STANDARD,
	IDS_ENGINE_REDSHIFT,
	IDS_PREVIEW_SIZE_DEFAULT,
	IDS_PREVIEW_SIZE_64,
	IDS_PREVIEW_SIZE_128,
	IDS_PREVIEW_SIZE_256,
	IDS_PREVIEW_SIZE_512,
	IDS_PREVIEW_SIZE_1024,
	IDS_PREVIEW_SIZE_2048,
	IDS_PREVIEW_SIZE_4096,
	IDS_PREVIEW_SIZE_8192,

	// Manager.
	IDS_MANAGER_TITLE = 11100,
	IDS_COLLECTION,
	IDS_ADD_COLLECTION,
	IDS_REMOVE_COLLECTION,
	IDS_RELOAD_COLLECTION,
	IDS_ALL_COLLECTIONS,
	IDS_FILTER,
	IDS_FILTER_KEYWORDS,
	IDS_FILTER_SEARCH_IN,
	IDS_FILTER_IN_COMMENTS,
	IDS_FILTER_IN_NAMES,
	IDS_FILTER_MATCH,
	IDS_FILTER_MATCH_ANY,
	IDS_FILTER_MATCH_ALL,
	IDS_APPLY_FILTER,
	IDS_CLEAR_FILTER,
	IDS_PAGE_THUMBNAILS,
	IDS_PAGE_PRESET,
	IDS_PREVIEW,
	IDS_INFO_NAME,
	IDS_INFO_AUTHOR,
	IDS_INFO_LOCATION,
	IDS_INFO_LINK,
	IDS_INFO_COMMENT,
	IDS_INFO_LATITUDE,
	IDS_INFO_LONGITUDE,
	IDS_INFO_DATE,
	IDS_INFO_TIME,
	IDS_INFO_LIGHTS,
	IDS_INFO_LIGHTSMITH,
	IDS_INFO_SUN_COLOR,
	IDS_PAGE_BUILD,
	IDS_PAGE_SCENE,
	IDS_PAGE_PREFERENCES,
	IDS_GROUP_CREATE,
	IDS_CREATE_BACKGROUND,
	IDS_CREATE_LIGHTING,
	IDS_CREATE_REFLECTION,
	IDS_CREATE_SUN,
	IDS_CREATE_LIGHTS,
	IDS_BACKGROUND_NOTE,
	IDS_LIGHTING_NOTE,
	IDS_REFLECTION_NOTE,
	IDS_SUN_FROM_LIGHTS,
	IDS_LIGHT_TYPE,
	IDS_GROUP_RENDER,
	IDS_RENDER_ENGINE,
	IDS_ENABLE_GI,
	IDS_REDSHIFT_SUN_SETTING,
	IDS_REDSHIFT_LIGHT_SETTING,
	IDS_GROUP_SCENE,
	IDS_SWITCH_OFF_LIGHTS,
	IDS_ROTATE_TO_NORTH,
	IDS_REMOVE_OLD_SETS,
	IDS_USE_SPHERES,
	IDS_SPHERE_RADIUS,
	IDS_LIGHTSMITH_SCALE,
	IDS_BG_PREVIEW_SIZE,
	IDS_GROUP_COLLECTIONS,
	IDS_PREFS_COLLECTION,
	IDS_REMEMBER_COLLECTION,
	IDS_GROUP_BEHAVIOUR,
	IDS_CONFIRM_CLEAR,
	IDS_SAVE_ON_CLOSE,
	IDS_GROUP_SIBLEDIT,
	IDS_SIBLEDIT_FOLDER,
	IDS_SIBLEDIT_NOTE,
	IDS_SAVE_PREFERENCES,
	IDS_APPLY_PRESET,
	IDS_RELOAD_PRESET,
	IDS_SIBLEDIT,
	IDS_CLEAR_SCENE,
	IDS_CLOSE,

	// Preview.
	IDS_PREVIEW_TITLE = 11300,
	IDS_PREVIEW_CLOSE,

	// About box.
	IDS_ABOUT_TITLE = 11400,
	IDS_ABOUT_CLOSE,

	// Add collection.
	IDS_ADDCOLL_TITLE = 11500,
	IDS_ADDCOLL_NAME,
	IDS_ADDCOLL_FOLDER,
	IDS_ADDCOLL_NOTE,

	_DUMMY_ELEMENT_
};
