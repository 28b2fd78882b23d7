// velkin-host run end to end, as a user runs it: read-ibl's JSON, the demo's listing, usage errors.
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;

// Runs the host with args in a fresh temporary directory that lives only for this call, and
// returns the exit status with the captured standard output and standard error.
HostRun RunHost(const std::vector<std::string>& args)
{
	const testutil::TempDir dir;
	return hostrun::RunVelkinHost(dir, args);
}

// One JSON document a line.
std::vector<nlohmann::json> JsonLines(const std::string& text)
{
	// An empty text gives no documents. A trailing newline adds no empty line, because getline
	// stops at the end. A blank line inside the text would make parse throw, which fails the test.
	std::vector<nlohmann::json> docs;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);)
		docs.push_back(nlohmann::json::parse(line));
	return docs;
}

// The .ibl file sits in a folder of the same name. For example, Sample("Quiet_Meadow") gives
// <source>/samples/Quiet_Meadow/Quiet_Meadow.ibl.
std::string Sample(const std::string& set) { return testutil::SourceDir() + "/samples/" + set + "/" + set + ".ibl"; }

// One check of read-ibl: the arguments that follow the command, and the value expected at one JSON
// pointer of the single document printed.
struct ReadIblCase
{
	const char* name;
	std::vector<std::string> args;
	const char* pointer;  // JSON pointer into the file's object
	// A string, bool, number or array, compared as the loop below decides.
	nlohmann::json expected;
};

TEST(App, ReadIblPrintsTheRecordOfEachFile)
{
	// A set from the corpus folder. Its light named Sun is promoted to the sun, so its light list
	// ends up empty.
	const std::string beach = testutil::CorpusDir() +
		"/vilbeyli__VQEngine-Legacy__Data_Textures_EnvironmentMaps_sIBL_Tropical_Beach_Tropical_Beach.ibl";
	// Evening_Loft holds a light named sun at index 1 with Lamp after it. With promotion the list
	// drops to 2 and Lamp moves to index 1. With --no-sun-from-lights, sun stays at index 1 and
	// there is no sun. Colours are read on 0..255 and printed on 0..1, so 246 becomes 246/255.
	const ReadIblCase cases[] = {
		{"plain set", {Sample("Quiet_Meadow")}, "/name", "Quiet Meadow"},
		{"plain set has no sun", {Sample("Quiet_Meadow")}, "/hasSun", false},
		{"plain set's reflection", {Sample("Quiet_Meadow")}, "/reffile", "Quiet_Meadow_ref.hdr"},
		{"iblFile is the name alone", {Sample("Quiet_Meadow")}, "/iblFile", "Quiet_Meadow.ibl"},
		{"sun section", {Sample("Desert_Noon")}, "/suncolor", {1.0, 246.0 / 255.0, 224.0 / 255.0}},
		{"sun strength", {Sample("Desert_Noon")}, "/sunmulti", 1.5},
		{"Latin-1 byte", {Sample("Desert_Noon")}, "/location", "Tabernas, Almer\u00eda"},
		{"light named sun becomes the sun", {Sample("Evening_Loft")}, "/sunu", 0.18},
		{"promoted light leaves the list", {Sample("Evening_Loft")}, "/lightCount", 2},
		{"later light moves down", {Sample("Evening_Loft")}, "/lights/1/lightname", "Lamp"},
		{"promotion off keeps the light", {"--no-sun-from-lights", Sample("Evening_Loft")}, "/lights/1/lightname", "sun"},
		{"promotion off: no sun", {"--no-sun-from-lights", Sample("Evening_Loft")}, "/hasSun", false},
		{"Lightsmith count", {Sample("Card_Studio")}, "/lightsmithCount", 2},
		{"Lightsmith mask", {Sample("Card_Studio")}, "/lightsmiths/0/lsmaskfile", "Card_Studio_softbox_mask.png"},
		{"Lightsmith circular shape", {Sample("Card_Studio")}, "/lightsmiths/1/lsshape", 1},
		{"Lightsmith colour", {Sample("Card_Studio")}, "/lightsmiths/1/lscolor", {225.0 / 255.0, 235.0 / 255.0, 1.0}},
		{"corpus file", {beach}, "/name", "Tropical Beach"},
		{"corpus light Sun promoted", {beach}, "/sunmulti", 1.2},
		{"corpus lights emptied", {beach}, "/lights", nlohmann::json::array()},
	};
	for (const ReadIblCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The lambda is called at once to build the argument list: read-ibl first, then the case's
		// options and files in the order the case gives them.
		const HostRun run = RunHost([&] {
			std::vector<std::string> args{"read-ibl"};
			args.insert(args.end(), c.args.begin(), c.args.end());
			return args;
		}());
		ASSERT_EQ(run.status, 0) << run.err;
		const std::vector<nlohmann::json> docs = JsonLines(run.out);
		// Exactly one document for the one file given.
		ASSERT_EQ(docs.size(), 1u);
		// A bytesRead above zero shows the file was really read; an unreadable file reports 0, as
		// the next test checks.
		EXPECT_GT(docs[0]["bytesRead"].get<long long>(), 0);
		// at() with a JSON pointer throws when the path is absent, so a missing key fails the case
		// instead of comparing against null.
		const nlohmann::json& value = docs[0].at(nlohmann::json::json_pointer(c.pointer));
		// Number arrays such as colours are compared element by element, and floats on their own,
		// with EXPECT_DOUBLE_EQ. This lets 246.0/255.0 computed here match the printed value to
		// within a few ulps. Integers, strings, bools and empty arrays such as the corpus set's
		// lights take the exact branch.
		if (value.is_array() && !value.empty() && value[0].is_number())
		{
			ASSERT_EQ(value.size(), c.expected.size()) << value;
			for (std::size_t i = 0; i < value.size(); ++i)
				EXPECT_DOUBLE_EQ(value[i].get<double>(), c.expected[i].get<double>()) << value;
		}
		else if (value.is_number_float())
			EXPECT_DOUBLE_EQ(value.get<double>(), c.expected.get<double>());
		else
			EXPECT_EQ(value, c.expected);
	}
}

// An unreadable first file does not stop the run. It still prints a record with bytesRead 0, an
// empty name, no sun and no lights. The second file is printed after it, the error names the
// missing file, and the status is 1.
TEST(App, ReadIblPrintsAnUnreadableFileAndFails)
{
	const std::string missing = testing::TempDir() + "no_such_set.ibl";
	const HostRun run = RunHost({"read-ibl", missing, Sample("Quiet_Meadow")});
	EXPECT_EQ(run.status, 1);
	EXPECT_THAT(run.err, testing::HasSubstr("no_such_set.ibl"));
	const std::vector<nlohmann::json> docs = JsonLines(run.out);
	ASSERT_EQ(docs.size(), 2u);
	EXPECT_EQ(docs[0]["bytesRead"], 0);
	EXPECT_EQ(docs[0]["name"], "");
	EXPECT_EQ(docs[0]["hasSun"], false);
	EXPECT_EQ(docs[0]["lightCount"], 0);
	EXPECT_EQ(docs[1]["name"], "Quiet Meadow");
}

// Each bad command line exits with 2, puts the usage line on standard error and writes nothing to
// standard output. The cases are: no arguments, an unknown command, read-ibl without files, an
// unknown option, and demo with two arguments.
TEST(App, BadArgumentsExitWithUsage)
{
	const std::vector<std::vector<std::string>> cases = {
		{},
		{"no-such-command"},
		{"read-ibl"},
		{"read-ibl", "--no-such-option", Sample("Quiet_Meadow")},
		{"demo", "one", "two"},
	};
	for (const std::vector<std::string>& args : cases)
	{
		const HostRun run = RunHost(args);
		// The empty argument list gets a readable label, because printing an empty vector would
		// say little in the failure message.
		const std::string name = args.empty() ? "(none)" : testing::PrintToString(args);
		EXPECT_EQ(run.status, 2) << name;
		EXPECT_THAT(run.err, testing::HasSubstr("usage: velkin-host")) << name;
		EXPECT_EQ(run.out, "") << name;
	}
}

// Output that does not reach standard output fails the command with one line why, as with the
// standard tools: here a file size limit stops the output file at 100 bytes.
TEST(App, OutputThatCannotBeWrittenFailsTheCommand)
{
	struct Row
	{
		const char* what;
		std::vector<std::string> args;
		// Text written to typed.txt and handed to the run as what is typed.
		std::string input;
	};
	// One row for each command that produces output, --help included, so that none of them can end
	// with a silently cut listing.
	const Row rows[] = {
		{"run", {"run", "-"}, "dump scene\n"},
		{"ini-lister", {"ini-lister"}, "sun\n\n\n"},
		{"read-ibl", {"read-ibl", Sample("Desert_Noon")}, ""},
		{"demo", {"demo"}, ""},
		{"help", {"--help"}, ""},
	};
	for (const Row& row : rows)
	{
		const testutil::TempDir dir;
		// Each row gets its own folder, holding Desert_Noon copied in as test.ibl.
		dir.Write("test.ibl", testutil::ReadFile(Sample("Desert_Noon")));
		const HostRun run = hostrun::RunVelkinHost(dir, row.args, {dir.Write("typed.txt", row.input), dir.Path(), 100});
		EXPECT_EQ(run.status, 1) << row.what << ": " << run.err;
		// The whole of standard error is one line: the program name, "write error" and the text
		// for a file that is too large. This checks that the failure is reported once and not
		// repeated.
		EXPECT_EQ(run.err, "velkin-host: write error: File too large\n") << row.what;
	}
}

// The demo works on the four sample sets by default. The status line first counts 4, listed in
// name order. With the filter on it counts 2, Desert Noon and Evening Loft, and the first of them
// is shown.
TEST(App, DemoShowsTheManagerOnTheSampleSets)
{
	const HostRun run = RunHost({"demo"});
	ASSERT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.err, "");
	for (const char* line : {
			 "Velkin successfully loaded.",
			 "   Collections: \"Samples\" (current)\n",
			 "   Status line: 4 preset(s) loaded\n   Sets: Card Studio | Desert Noon | Evening Loft | Quiet Meadow\n",
			 "   Name:       Card Studio\n",
			 "   Lights: 0, Lightsmith cards: 2",
			 "   Status line: 2 preset(s) loaded (*** note: filter is ON ***)\n   Sets: Desert Noon | Evening Loft\n",
			 "   Name:       Desert Noon\n",
		 })
		EXPECT_THAT(run.out, testing::HasSubstr(line));
}

TEST(App, DemoAppliesASetWithASunAndLightsThenASecondOverItAndUndoes)
{
	const HostRun run = RunHost({"demo"});
	ASSERT_EQ(run.status, 0) << run.err;
	const std::string& out = run.out;
	// Each heading is searched for from the previous hit, so the steps must appear in this order.
	// The slices between hits then hold exactly one step's output. The ASSERTs stop the test
	// before substr could be given npos.
	const std::size_t applied = out.find("7. The user picks \"Evening Loft\" (lights: 2) and clicks \"Apply preset\"");
	const std::size_t second = out.find("8. The user runs \"Velkin\" again", applied);
	const std::size_t undone = out.find("9. The user undoes", second);
	const std::size_t reopened = out.find("10. With Redshift installed the user runs \"Velkin\" again", undone);
	const std::size_t quit = out.find("12. The user closes the manager and quits the host.", reopened);
	ASSERT_NE(applied, std::string::npos) << out;
	ASSERT_NE(second, std::string::npos) << out;
	ASSERT_NE(undone, std::string::npos) << out;
	ASSERT_NE(reopened, std::string::npos) << out;
	ASSERT_NE(quit, std::string::npos) << out;

	// The scene after each step, as the host's object manager lists it.
	const std::string first = out.substr(applied, second - applied);
	// After the first apply the set hangs under sIBL_Set, rotated by -1.5708 (about -pi/2) on X.
	// Below it come the two note nulls, the set's null, Lamp as the only light left after the sun
	// was promoted, and the sky with its tags.
	for (const char* line : {
			 "   Objects:\n     sIBL_Set [Null] rot (-1.5708, 0, 0)\n",
			 "       Important! Do not rename any of these objects!! [Null]\n       Using C4D standard renderer [Null]\n"
			 "       Evening Loft [Null]\n       Lamp [Light] ",
			 "       sIBL_BGSky [Sky] tags: Compositing, Texture -> sIBL_BGSky\n   Materials:\n",
			 "   Render data: engine 0; video posts: Global Illumination\n",
		 })
		EXPECT_THAT(first, testing::HasSubstr(line));
	// Applying Desert Noon over Evening Loft keeps the first set but hides its sIBL_Set and
	// switches its Lamp off; the new set's null sits alongside.
	const std::string both = out.substr(second, undone - second);
	EXPECT_THAT(both, testing::HasSubstr("\"Desert Noon\": the first set stays, hidden"));
	EXPECT_THAT(both, testing::HasSubstr("       Desert Noon [Null]\n"));
	EXPECT_THAT(both, testing::HasSubstr("     sIBL_Set [Null] rot (-1.5708, 0, 0) hidden\n"));
	EXPECT_THAT(both, testing::HasSubstr("       Lamp [Light] pos (0, -93.6907, 0) rot (-2.9531, 0.188496, 0) off\n"));
	// After the undo, neither the second set, a hidden flag nor a switched-off light remains, and
	// Evening Loft is listed again. The leading blank in " off" keeps the search from matching
	// words that merely contain "off".
	const std::string after = out.substr(undone, reopened - undone);
	EXPECT_EQ(after.find("Desert Noon"), std::string::npos);
	EXPECT_EQ(after.find("hidden"), std::string::npos);
	EXPECT_EQ(after.find(" off"), std::string::npos);
	EXPECT_THAT(after, testing::HasSubstr("       Evening Loft [Null]\n"));
	// Reopening the manager still shows the sample collection as current.
	EXPECT_THAT(out.substr(reopened), testing::HasSubstr("   Collections: \"Samples\" (current)\n"));
}

TEST(App, DemoAppliesTheSetWithLightCardsForRedshift)
{
	const HostRun run = RunHost({"demo"});
	ASSERT_EQ(run.status, 0) << run.err;
	const std::string& out = run.out;
	// This slice runs from step 10 to step 11. Step 10 applies Card Studio with the other render
	// engine installed, so the earlier set is removed together with its sky.
	const std::size_t applied = out.find("10. With Redshift installed the user runs \"Velkin\" again");
	const std::size_t reopened = out.find("11. The user runs \"Velkin\" again", applied);
	ASSERT_NE(applied, std::string::npos) << out;
	ASSERT_NE(reopened, std::string::npos) << out;
	const std::string scene = out.substr(applied, reopened - applied);
	// The earlier set is removed; the cards and frames hang under their nulls with their materials.
	EXPECT_EQ(scene.find("Evening Loft"), std::string::npos) << scene;
	EXPECT_EQ(scene.find("sIBL_BGSky"), std::string::npos) << scene;
	// The cards are Plane objects and the frames are nulls, each under the Lightsmith null and
	// scaled to its size, with node materials wired port to port. Colours are printed at full
	// double precision: 0.1568627450980392 is 40/255 and 0.17254901960784313 is 44/255.
	for (const char* line : {
			 "       Card Studio [Null]\n       Lightsmith objects [Null]\n"
			 "         Card_Studio_dish_frame [Null] scale (150, 150, 150) tags: Texture -> sIBL LS frame\n",
			 "         Card_Studio_softbox [Plane] scale (200, 200, 200) tags: Texture -> sIBL LS illum.\n",
			 "           surface <- standardmaterial@1.outcolor\n",
			 "           emission_weight = 2.0 (Float64)\n           opacity_color <- texturesampler@3.outcolor\n",
			 "samples/Card_Studio/Card_Studio_softbox_mask.png\" (String)\n",
			 "           diffuse_color = [0.1568627450980392,0.1568627450980392,0.17254901960784313] (Vector64)\n",
			 "   Render data: engine 1036219; video posts: Redshift, Global Illumination\n",
		 })
		EXPECT_THAT(scene, testing::HasSubstr(line));
}

TEST(App, DemoRunsToTheEndOnAFolderWhereTheKeywordMatchesNothing)
{
	const testutil::TempDir collection;
	// With default options, copy creates Quiet_Meadow in the collection and copies the set's files
	// at its top level.
	std::filesystem::copy(testutil::SourceDir() + "/samples/Quiet_Meadow", collection.Path("Quiet_Meadow"));
	const HostRun run = RunHost({"demo", collection.Path()});
	ASSERT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.err, "");
	// The filter keyword matches nothing in this collection, so the demo reports that and leaves
	// the filter off instead of stopping.
	EXPECT_THAT(run.out, testing::HasSubstr("No presets matching the filter string were found"));
	EXPECT_THAT(run.out, testing::HasSubstr("the filter stayed off"));
	// With one set and no lights the demo applies that set twice.
	EXPECT_THAT(run.out, testing::HasSubstr("The user picks \"Quiet Meadow\" (lights: 0)"));
	EXPECT_THAT(run.out, testing::HasSubstr("   \"Quiet Meadow\": the first set stays, hidden"));
	EXPECT_THAT(run.out, testing::HasSubstr("The user closes the manager"));
}

// A collection folder that does not exist fails the demo with status 1, and the error names the
// folder.
TEST(App, DemoFailsOnAMissingFolder)
{
	const HostRun run = RunHost({"demo", testing::TempDir() + "no_such_collection"});
	EXPECT_EQ(run.status, 1);
	EXPECT_THAT(run.err, testing::HasSubstr("no_such_collection"));
}
}  // namespace
