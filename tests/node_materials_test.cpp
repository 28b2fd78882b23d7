// The Redshift node materials of Lightsmith objects, made directly on a manager whose selected set
// lies in tests/fixtures/lightsmith_card (card.jpg, mask.jpg and the card's two scene files) for
// two objects of the active document: the two graphs, the materials and their tags, the mask, a
// default graph with two material nodes, every failure (each leaving the document as it was, with
// no graph, transaction or node behind) and the wait for a running material preview, also through
// Redshift builds of the set with two cards.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "hosttest/nodes.h"
#include "hosttest/plugin.h"
#include "hosttest/redshift.h"
#include "redshift_ids.h"
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;
using hosttest::FaultKind;
using maxon::ERROR_KIND;
namespace N = Redshift::Nodes;

const std::string kSpace = N::SPACE;
constexpr CHECKISRUNNING kPreview = CHECKISRUNNING::MATERIALPREVIEWRUNNING;
const char* const kPreviewGaveUp =
	"Velkin: Error - the material preview did not finish, so the Lightsmith frame materials were not made.";

std::string CardDir() { return testutil::FixtureDir() + "/lightsmith_card"; }

// A card whose image and mask lie in the set's folder.
LightsmithEntry CardEntry()
{
	LightsmithEntry entry;
	entry.lsname = "Softbox";
	entry.lsfile = "card.jpg";
	entry.lsmaskfile = "mask.jpg";
	entry.lsmulti = 0.5;
	entry.lscolor = Vector(1.0, 0.98, 0.94);
	entry.lsframecolor = Vector(1.0, 0.5, 0.0);
	entry.lsobjectfile = "softbox_object.c4d";
	entry.lsframefile = "softbox_frame.c4d";
	return entry;
}

// The last part of a Redshift id ("...standardmaterial.base_color" reads "base_color").
std::string Short(const std::string& id)
{
	const std::size_t dot = id.rfind('.');
	return dot == std::string::npos ? id : id.substr(dot + 1);
}

// A dumped graph's nodes as "id asset", its asset shortened.
std::vector<std::string> NodeLines(const ojson& graph)
{
	std::vector<std::string> lines;
	for (const ojson& node : graph["nodes"])
		lines.push_back(node["id"].get<std::string>() + " " + Short(node["asset"]));
	return lines;
}

// Its wires as "node port -> node port", ports shortened.
std::vector<std::string> WireLines(const ojson& graph)
{
	std::vector<std::string> lines;
	for (const ojson& wire : graph["wires"])
		lines.push_back(wire["from"][0].get<std::string>() + " " + Short(wire["from"][1]) + " -> " +
			wire["to"][0].get<std::string>() + " " + Short(wire["to"][1]));
	return lines;
}

void CollectValues(const std::string& prefix, const ojson& ports, std::vector<std::string>& lines)
{
	for (const ojson& port : ports)
	{
		const std::string path = prefix + Short(port["id"]);
		if (port.contains("value"))
			lines.push_back(path + " " + port["value"]["type"].get<std::string>() + " " + port["value"]["value"].dump());
		CollectValues(path + "/", port["children"], lines);
	}
}

// Every port default value of the graph as "node port/child Type value".
std::vector<std::string> ValueLines(const ojson& graph)
{
	std::vector<std::string> lines;
	for (const ojson& node : graph["nodes"])
	{
		CollectValues(node["id"].get<std::string>() + " ", node["inputs"], lines);
		CollectValues(node["id"].get<std::string>() + " ", node["outputs"], lines);
	}
	return lines;
}

class NodeMaterialsTest : public testutil::HostTest
{
protected:
	void SetUp() override
	{
		hosttest::InstallRedshift();
		Preset* slot = PresetLibrary::presets.Grow(1, true);
		ASSERT_NE(slot, nullptr);
		ConstructPresetRange(slot, 1);
		PresetLibrary::presets.SetCount(1);
		slot->folder = Filename(CardDir().c_str());
		manager.currentPreset = 0;
		card = AddObject(Doc(), Onull, "softbox_object");
		frame = AddObject(Doc(), Onull, "softbox_frame");
	}
	void TearDown() override { PresetLibrary::presets.Reset(); }

	static BaseDocument* Doc() { return GetActiveDocument(); }

	// The material of kind for the card (0) or its frame (1), in an undo group as a build makes it.
	maxon::Result<void> Make(Int32 kind, const LightsmithEntry& entry = CardEntry())
	{
		Doc()->StartUndo();
		maxon::Result<void> result =
			manager.MakeRedshiftLightsmithMaterial(Doc(), kind == 0 ? card : frame, kind, CopyLightsmithEntry(entry));
		Doc()->EndUndo();
		return result;
	}

	// The Redshift graph of the document's first material, as dumped.
	static ojson FirstGraph() { return Dump(Doc())["materials"][0]["graphs"][kSpace]; }

	SIBLDialog manager;
	BaseObject* card = nullptr;
	BaseObject* frame = nullptr;
};

// What a call must leave when it fails: the document as it was, and no graph, open transaction or
// node of the dropped material.
class Unchanged
{
public:
	Unchanged()
		: _scene(hosttest::SceneJson(GetActiveDocument())), _nodes(hosttest::LiveNodeCount()), _graphs(hosttest::LiveGraphs())
	{
	}
	void Check() const
	{
		EXPECT_EQ(hosttest::SceneJson(GetActiveDocument()), _scene) << "the document changed";
		EXPECT_EQ(hosttest::LiveNodeCount(), _nodes) << "a node was left behind";
		EXPECT_EQ(hosttest::LiveGraphs(), _graphs) << "a graph was left behind";
		EXPECT_EQ(hosttest::OpenTransactions(), 0) << "a transaction stayed open";
	}

private:
	std::string _scene;
	long long _nodes;
	long long _graphs;
};

// ---- the two materials ---------------------------------------------------------------------------

// The whole document once the card and its frame have their materials: both graphs with their
// values and wires, material order, parameter 1180, the tags and the undo entries.
TEST_F(NodeMaterialsTest, CardAndFrameMaterialsMatchTheGoldenDump)
{
	ASSERT_OK(Make(0));
	ASSERT_OK(Make(1));
	std::string text = hosttest::SceneJson(Doc());
	const std::string folder = CardDir();
	for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
		text.replace(at, folder.size(), "<lightsmith_card>");
	std::string out;
	WriteGolden(ojson::parse(text), 0, out);
	ExpectGolden("lightsmith_node_materials", out + "\n");
}

TEST_F(NodeMaterialsTest, TheIlluminationGraphReplacesTheMaterialNodeByAStandardMaterialFedByTheCard)
{
	ASSERT_OK(Make(0));
	const ojson graph = FirstGraph();
	EXPECT_EQ(NodeLines(graph), (std::vector<std::string>{"displacement displacement", "output output",
									"standardmaterial@1 standardmaterial", "texturesampler@2 texturesampler",
									"texturesampler@3 texturesampler"}));
	EXPECT_EQ(WireLines(graph),
		(std::vector<std::string>{"displacement out -> output displacement", "texturesampler@2 outcolor -> standardmaterial@1 base_color",
			"texturesampler@2 outcolor -> standardmaterial@1 emission_color", "standardmaterial@1 outcolor -> output surface",
			"texturesampler@3 outcolor -> standardmaterial@1 opacity_color"}));
	for (const ojson& wire : graph["wires"])
		EXPECT_EQ(wire["modes"], ojson::parse("[16,16,16]")) << wire.dump();
	// The sampler reads the joined path, not the bare name of the set file's key.
	EXPECT_EQ(ValueLines(graph),
		(std::vector<std::string>{"standardmaterial@1 emission_weight Float64 0.5",
			"texturesampler@2 tex0/path String \"" + CardDir() + "/card.jpg\"",
			"texturesampler@3 tex0/path String \"" + CardDir() + "/mask.jpg\""}));
}

TEST_F(NodeMaterialsTest, TheFrameGraphIsTheDefaultGraphWithTheFrameColourAsAVector)
{
	ASSERT_OK(Make(1));
	nlohmann::json expected = nlohmann::json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	for (nlohmann::json& node : expected["nodes"])
	{
		for (nlohmann::json& port : node["inputs"])
		{
			if (port["id"] == N::MATERIAL_DIFFUSE_COLOR)
				port["value"] = {{"type", "Vector64"}, {"value", {1.0, 0.5, 0.0}}};
		}
	}
	EXPECT_EQ(nlohmann::json(FirstGraph()), expected);
}

TEST_F(NodeMaterialsTest, EachMaterialGoesFirstWithItsNameAndOnlyTheIlluminationGetsParameter1180)
{
	ASSERT_OK(Make(0));
	ASSERT_OK(Make(1));
	const ojson materials = Dump(Doc())["materials"];
	ASSERT_EQ(NamesOf(materials), (std::vector<std::string>{"sIBL LS frame", "sIBL LS illum."}));
	EXPECT_EQ(Param(materials[1], 1180), (ojson{{"type", "Int32"}, {"value", 1}}));
	EXPECT_EQ(Param(materials[0], 1180), nullptr);
	EXPECT_EQ(hosttest::MaterialUpdates(Doc()->GetFirstMaterial()), 1);
	EXPECT_EQ(hosttest::MessageCount(Doc()->GetFirstMaterial(), MSG_UPDATE), 1);
}

TEST_F(NodeMaterialsTest, EachObjectGetsAUvwTextureTagOfItsMaterialWithTheMaterialsUndoEntries)
{
	ASSERT_OK(Make(0));
	ASSERT_OK(Make(1));
	const std::string mat = std::to_string(Mmaterial), null = std::to_string(Onull);
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{
									{"NEWOBJ " + mat + " sIBL LS illum.", "CHANGE " + null + " softbox_object"},
									{"NEWOBJ " + mat + " sIBL LS frame", "CHANGE " + null + " softbox_frame"}}));
	for (BaseObject* object : {card, frame})
	{
		const std::string expected = object == card ? "sIBL LS illum." : "sIBL LS frame";
		BaseTag* tag = object->GetFirstTag();
		ASSERT_NE(tag, nullptr) << expected;
		ASSERT_EQ(tag->GetType(), Ttexture);
		EXPECT_EQ(tag->GetNext(), nullptr);
		ASSERT_NE(static_cast<TextureTag*>(tag)->GetMaterial(), nullptr);
		EXPECT_EQ(static_cast<TextureTag*>(tag)->GetMaterial()->GetName().GetUtf8(), expected);
		GeData projection;
		ASSERT_TRUE(tag->GetParameter(DescID(TEXTURETAG_PROJECTION), projection, DESCFLAGS_GET::NONE));
		EXPECT_EQ(projection.GetInt32(), TEXTURETAG_PROJECTION_UVW);
		EXPECT_EQ(hosttest::MessageCount(object, MSG_UPDATE), 1);
	}
}

TEST_F(NodeMaterialsTest, WithoutATextureTagTheMaterialStaysInTheDocumentBoundToNothing)
{
	hosttest::FailNext(FaultKind::BaseTag);
	ASSERT_OK(Make(0));
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), std::vector<std::string>{"sIBL LS illum."});
	EXPECT_EQ(card->GetFirstTag(), nullptr);
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"NEWOBJ " + std::to_string(Mmaterial) + " sIBL LS illum."}}));
}

// ---- the mask --------------------------------------------------------------------------------------

TEST_F(NodeMaterialsTest, OnlyAMaskFileThatExistsAddsASamplerForTheOpacity)
{
	const struct
	{
		const char* mask;
		std::size_t samplers;
	} cases[] = {{"", 1}, {"no_such_mask.jpg", 1}, {"mask.jpg", 2}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string("mask \"") + c.mask + "\"");
		LightsmithEntry entry = CardEntry();
		entry.lsmaskfile = c.mask;
		ASSERT_OK(Make(0, entry));
		const ojson graph = FirstGraph();
		std::size_t samplers = 0;
		for (const ojson& node : graph["nodes"])
			samplers += node["asset"] == N::TEXTURE_SAMPLER;
		EXPECT_EQ(samplers, c.samplers);
		const std::vector<std::string> wires = WireLines(graph);
		const bool opacityWired = std::find(wires.begin(), wires.end(),
									  "texturesampler@3 outcolor -> standardmaterial@1 opacity_color") != wires.end();
		EXPECT_EQ(opacityWired, c.samplers == 2);
		EXPECT_EQ(wires.size(), c.samplers == 2 ? 5u : 4u);
	}
}

// ---- a default graph with two material nodes -----------------------------------------------------

TEST_F(NodeMaterialsTest, OnlyTheFirstMaterialNodeFoundIsRemovedOrChanged)
{
	hosttest::SetRedshiftMaterialNodes(2);
	ASSERT_OK(Make(0));
	EXPECT_EQ(NodeLines(FirstGraph()),
		(std::vector<std::string>{"displacement displacement", "output output", "material2 material",
			"standardmaterial@1 standardmaterial", "texturesampler@2 texturesampler", "texturesampler@3 texturesampler"}));

	ASSERT_OK(Make(1));
	const std::vector<std::string> values = ValueLines(FirstGraph());
	EXPECT_EQ(values, std::vector<std::string>{"material diffuse_color Vector64 [1.0,0.5,0.0]"});
}

// ---- failures ----------------------------------------------------------------------------------------

struct FailureCase
{
	const char* name;
	Int32 kind;
	std::function<void(LightsmithEntry&)> setup;  // what goes wrong
	ERROR_KIND error;
	const char* message;
};

void OmitPort(const char* asset, const char* port) { hosttest::OmitPort(asset, port); }

// Every row of the failure table: the error's kind and text, and nothing left of the material.
TEST_F(NodeMaterialsTest, EachFailureReturnsItsErrorAndLeavesTheDocumentAsItWas)
{
	const char* const ports = "Failed to access one or both ports.";
	const FailureCase cases[] = {
		{"illumination not allocated", 0, [](LightsmithEntry&) { hosttest::FailNext(FaultKind::Material); },
			ERROR_KIND::OUT_OF_MEMORY, "Could not allocate node material."},
		{"frame not allocated", 1, [](LightsmithEntry&) { hosttest::FailNext(FaultKind::Material); },
			ERROR_KIND::OUT_OF_MEMORY, "Could not allocate node material."},
		{"no material node", 0, [](LightsmithEntry&) { hosttest::OmitNode(N::MATERIAL); }, ERROR_KIND::UNEXPECTED,
			"Could not find default Redshift material node."},
		{"frame: no material node", 1, [](LightsmithEntry&) { hosttest::OmitNode(N::MATERIAL); }, ERROR_KIND::UNEXPECTED,
			"Could not find default Redshift material node."},
		{"no output node", 0, [](LightsmithEntry&) { hosttest::OmitNode(N::OUTPUT); }, ERROR_KIND::UNEXPECTED,
			"Could not find output node."},
		{"no sampler output", 0, [](LightsmithEntry&) { OmitPort(N::TEXTURE_SAMPLER, N::SAMPLER_OUTCOLOR); },
			ERROR_KIND::UNEXPECTED, ports},
		{"no base colour", 0, [](LightsmithEntry&) { OmitPort(N::STANDARD_MATERIAL, N::STANDARD_BASE_COLOR); },
			ERROR_KIND::UNEXPECTED, ports},
		{"no emission colour", 0, [](LightsmithEntry&) { OmitPort(N::STANDARD_MATERIAL, N::STANDARD_EMISSION_COLOR); },
			ERROR_KIND::UNEXPECTED, "Failed to access emission color port."},
		{"no emission weight", 0, [](LightsmithEntry&) { OmitPort(N::STANDARD_MATERIAL, N::STANDARD_EMISSION_WEIGHT); },
			ERROR_KIND::UNEXPECTED, "Failed to access emission weight port."},
		{"no standard output", 0, [](LightsmithEntry&) { OmitPort(N::STANDARD_MATERIAL, N::STANDARD_OUTCOLOR); },
			ERROR_KIND::UNEXPECTED, ports},
		{"no surface input", 0, [](LightsmithEntry&) { OmitPort(N::OUTPUT, N::OUTPUT_SURFACE); }, ERROR_KIND::UNEXPECTED,
			ports},
		{"image file missing", 0, [](LightsmithEntry& e) { e.lsfile = "no_such_card.jpg"; }, ERROR_KIND::UNEXPECTED,
			"HDRI file for the Lightsmith does not exist."},
		{"no texture input", 0, [](LightsmithEntry&) { OmitPort(N::TEXTURE_SAMPLER, N::SAMPLER_TEX0); },
			ERROR_KIND::UNEXPECTED, "Failed to access texture filename port."},
		{"no texture path", 0, [](LightsmithEntry&) { OmitPort(N::TEXTURE_SAMPLER, N::SAMPLER_TEX0_PATH); },
			ERROR_KIND::UNEXPECTED, "Failed to access texture filename path."},
		{"no opacity input", 0, [](LightsmithEntry&) { OmitPort(N::STANDARD_MATERIAL, N::STANDARD_OPACITY_COLOR); },
			ERROR_KIND::UNEXPECTED, ports},
		{"frame: no diffuse colour", 1, [](LightsmithEntry&) { OmitPort(N::MATERIAL, N::MATERIAL_DIFFUSE_COLOR); },
			ERROR_KIND::UNEXPECTED, "Failed to access colour port."},
		{"the search's list cannot grow", 0, [](LightsmithEntry&) { hosttest::FailNext(FaultKind::Memory); },
			ERROR_KIND::OUT_OF_MEMORY, ""},
		{"frame: the search's list cannot grow", 1, [](LightsmithEntry&) { hosttest::FailNext(FaultKind::Memory); },
			ERROR_KIND::OUT_OF_MEMORY, ""},
	};
	for (const FailureCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		hosttest::ClearOmissions();
		hosttest::ClearFaults();
		const Unchanged unchanged;
		LightsmithEntry entry = CardEntry();
		c.setup(entry);
		const maxon::Result<void> result = Make(c.kind, entry);
		ASSERT_FAILED(result);
		EXPECT_EQ(result.GetError().GetKind(), c.error);
		EXPECT_EQ(result.GetError().GetMessage().GetUtf8(), c.message);
		unchanged.Check();
	}
}

// Every graph call that a successful build makes, failed one at a time: its error comes back as the
// stand-in raised it, and nothing of the material stays.
TEST_F(NodeMaterialsTest, EveryFailingGraphCallIsPassedOnUnchangedAndLeavesNothing)
{
	const FaultKind kinds[] = {FaultKind::GraphCreate, FaultKind::GraphGet, FaultKind::GraphTransaction,
		FaultKind::GraphFindNodes, FaultKind::GraphRemove, FaultKind::GraphAddChild, FaultKind::GraphPortList,
		FaultKind::GraphFindChild, FaultKind::GraphConnect, FaultKind::GraphSetValue, FaultKind::GraphCommit};
	std::vector<int> reached(std::size(kinds), 0);
	for (const Int32 kind : {0, 1})
	{
		std::vector<int> calls;
		for (const FaultKind k : kinds)
			calls.push_back(hosttest::AllocationCount(k));
		ASSERT_OK(Make(kind));
		for (std::size_t i = 0; i < std::size(kinds); ++i)
		{
			calls[i] = hosttest::AllocationCount(kinds[i]) - calls[i];
			reached[i] += calls[i];
		}

		for (std::size_t i = 0; i < std::size(kinds); ++i)
		{
			for (int skip = 0; skip < calls[i]; ++skip)
			{
				SCOPED_TRACE("kind " + std::to_string(kind) + ", graph call " + std::to_string(static_cast<int>(kinds[i])) +
					" number " + std::to_string(skip + 1) + " of " + std::to_string(calls[i]));
				const Unchanged unchanged;
				hosttest::FailNext(kinds[i], 1, skip);
				const maxon::Result<void> result = Make(kind);
				hosttest::ClearFaults();
				ASSERT_FAILED(result);
				const maxon::Error& error = result.GetError();
				EXPECT_EQ(error.GetKind(), ERROR_KIND::UNEXPECTED);
				EXPECT_THAT(error.GetMessage().GetUtf8(), testing::EndsWith(" failed."));
				EXPECT_THAT(std::string(error.GetLocation().file), testing::HasSubstr("host/src/nodes/"));
				unchanged.Check();
			}
		}
	}
	for (std::size_t i = 0; i < std::size(kinds); ++i)
		EXPECT_GT(reached[i], 0) << "graph call " << static_cast<int>(kinds[i]) << " is never made";
}

TEST_F(NodeMaterialsTest, AMissingImageLeavesTheCardWithoutMaterialWhileItsFrameGetsOne)
{
	LightsmithEntry entry = CardEntry();
	entry.lsfile = "no_such_card.jpg";
	EXPECT_FAILED(Make(0, entry));
	ASSERT_OK(Make(1, entry));
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), std::vector<std::string>{"sIBL LS frame"});
	EXPECT_EQ(card->GetFirstTag(), nullptr);
	EXPECT_NE(frame->GetFirstTag(), nullptr);
}

// ---- the wait for a running material preview -----------------------------------------------------

TEST_F(NodeMaterialsTest, TheFrameMaterialIsMadeOnceTheRunningPreviewFinishes)
{
	hosttest::HoldClock(true);
	hosttest::SetRunningFor(kPreview, 3);
	ASSERT_OK(Make(1));
	EXPECT_EQ(hosttest::RunningQuestions(kPreview), 4);
	EXPECT_EQ(hosttest::SleepCalls(), 3) << "a pause between two questions";
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), std::vector<std::string>{"sIBL LS frame"});
}

TEST_F(NodeMaterialsTest, TheIlluminationMaterialDoesNotWaitForAPreview)
{
	hosttest::SetRunning(kPreview, true);
	ASSERT_OK(Make(0));
	EXPECT_EQ(hosttest::RunningQuestions(kPreview), 0);
}

// A preview that never finishes ends the wait after ten seconds of the host's timer, also when the
// timer wraps around meanwhile; nothing of the frame material is made.
TEST_F(NodeMaterialsTest, APreviewThatNeverFinishesEndsTheWaitWithAnErrorAndNothingMade)
{
	hosttest::HoldClock(true);
	hosttest::SetRunning(kPreview, true);
	const struct
	{
		const char* name;
		bool nearWrap;
	} cases[] = {{"timer running", false}, {"timer wrapping around", true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (c.nearWrap)
			hosttest::AdvanceClock(static_cast<double>(INT32_MAX - GeGetTimer()) - 20.0);
		manager.previewWaitGaveUp = false;  // each case stands for a build of its own
		const Unchanged unchanged;
		const std::uint32_t start = static_cast<std::uint32_t>(GeGetTimer());
		const long long sleeps = hosttest::SleepCalls();
		const maxon::Result<void> result = Make(1);
		ASSERT_FAILED(result);
		EXPECT_EQ(result.GetError().GetKind(), ERROR_KIND::UNEXPECTED);
		EXPECT_EQ(result.GetError().GetMessage().GetUtf8(), "Material preview did not finish.");
		const std::uint32_t waited = static_cast<std::uint32_t>(GeGetTimer()) - start;
		EXPECT_GE(waited, 10000u);
		EXPECT_LE(waited, 10100u);
		EXPECT_GT(hosttest::SleepCalls() - sleeps, 100) << "a pause between two questions";
		unchanged.Check();
	}
}

// Once a wait of the build has given up, a frame material asks once and does not wait: it is made
// when no preview runs at that moment, and left out, without another console line, while one runs.
TEST_F(NodeMaterialsTest, AfterAWaitGaveUpAFrameMaterialIsMadeOnlyWhenNoPreviewRunsThen)
{
	hosttest::HoldClock(true);
	const struct
	{
		bool running;
		std::vector<std::string> materials;
	} cases[] = {{true, {}}, {false, {"sIBL LS frame"}}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.running ? "preview running" : "no preview");
		hosttest::NewActiveDocument();
		frame = AddObject(Doc(), Onull, "softbox_frame");
		manager.previewWaitGaveUp = true;
		hosttest::SetRunning(kPreview, c.running);
		const Int32 start = GeGetTimer();
		const long long questions = hosttest::RunningQuestions(kPreview);
		const long long sleeps = hosttest::SleepCalls();
		EXPECT_EQ(Make(1).IsOk(), !c.running);
		EXPECT_EQ(GeGetTimer(), start) << "no wait";
		EXPECT_EQ(hosttest::SleepCalls(), sleeps);
		EXPECT_EQ(hosttest::RunningQuestions(kPreview) - questions, 1);
		EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), c.materials);
		EXPECT_CONSOLE();
	}
}

// A stuck preview holds a build once: the first frame material waits ten seconds, says so on the
// console and is not made; the second card's frame asks once and is not made either, while both
// cards get their illumination materials. The next build waits again.
TEST_F(NodeMaterialsTest, APreviewThatNeverFinishesHoldsABuildOnceAndSaysSoOnce)
{
	Preset& set = PresetLibrary::presets[0];
	ASSERT_TRUE(set.lightsmiths.Allocate(2));
	set.lightsmithCount = 2;
	set.lightsmiths[0] = CardEntry();
	set.lightsmiths[1] = CardEntry();
	set.lightsmiths[1].lsmaskfile = "";
	manager.redshiftInstalled = true;
	manager.settings.renderEngine = 1;
	hosttest::HoldClock(true);
	hosttest::SetRunning(kPreview, true);
	for (const int build : {1, 2})
	{
		SCOPED_TRACE("build " + std::to_string(build));
		hosttest::NewActiveDocument();
		hosttest::ClearConsole();
		const std::uint32_t start = static_cast<std::uint32_t>(GeGetTimer());
		EXPECT_TRUE(manager.ApplyPresetRedshift());
		const std::uint32_t waited = static_cast<std::uint32_t>(GeGetTimer()) - start;
		EXPECT_GE(waited, 10000u);
		EXPECT_LE(waited, 10100u) << "one wait for the whole build";
		EXPECT_CONSOLE(kPreviewGaveUp);
		EXPECT_TRUE(hosttest::ConsoleLines()[0].fromLogger);

		EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), (std::vector<std::string>{"sIBL LS illum.", "sIBL LS illum."}));
		int cards = 0;
		int frames = 0;
		for (BaseObject* null = Doc()->GetFirstObject()->GetDown(); null != nullptr; null = null->GetNext())
		{
			if (null->GetName() != "Lightsmith objects"_s)
				continue;
			for (BaseObject* op = null->GetDown(); op != nullptr; op = op->GetNext())
			{
				if (op->GetName() == "softbox_frame"_s)
				{
					++frames;
					EXPECT_EQ(op->GetFirstTag(), nullptr) << "a frame without material";
					continue;
				}
				++cards;
				auto* tag = static_cast<TextureTag*>(op->GetFirstTag());
				ASSERT_NE(tag, nullptr) << op->GetName().GetUtf8();
				ASSERT_NE(tag->GetMaterial(), nullptr);
				EXPECT_EQ(tag->GetMaterial()->GetName(), "sIBL LS illum."_s);
			}
		}
		EXPECT_EQ(cards, 2);
		EXPECT_EQ(frames, 2);
	}
}
}  // namespace
