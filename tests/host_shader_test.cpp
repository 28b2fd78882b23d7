// The stand-in's shader side: shader plug-ins registered with their descriptions, the data object
// of each node (made, set up, reached by messages, copied into undo snapshots, destroyed), the
// render calls, the helpers for sub-shaders, and the harness's own shaders.
#include <string>
#include <vector>

#include "c4d.h"
#include "hosttest/gui.h"
#include "hosttest/scene.h"
#include "hosttest/shader.h"
#include "testutil.h"

namespace
{
using testutil::HostTest;

// Plug-in id of the probe shader; kProbeId + 1 and kProbeId + 2 serve as ids that no registration
// succeeds for.
constexpr Int32 kProbeId = 1099200;
// Init writes 7 here, so a different value read back shows the settings came from a snapshot, a
// file or the test rather than from Init.
constexpr Int32 kProbeDefault = 1001;  // a parameter Init writes
// Same value as PROBE_LINK in kProbeHeader, so the description's SHADERLINK and the link Linked
// reads are one parameter.
constexpr Int32 kProbeLink = 1000;     // the probe's sub-shader

// A shader that counts what the host asks of it, samples the shader linked at kProbeLink (at the
// same position) and passes every message on to it. Live objects are counted across nodes.
class ProbeShader : public ShaderData
{
public:
	// Raised by each constructor and lowered by each destructor; TearDown expects 0 after
	// ResetHost, so any probe data the host fails to destroy shows up there.
	static inline int live = 0;
	// These switches are shared by every node; SetUp clears both so a test that sets them cannot
	// affect the next one.
	static inline bool refuseInit = false;
	static inline bool allocFails = false;

	// Given to RegisterShaderPlugin as the allocator; with allocFails it returns null, which is
	// how tests make the plug-in's data impossible to create.
	static NodeData* Alloc() { return allocFails ? nullptr : NewObjClear(ProbeShader); }

	ProbeShader() { ++live; }
	~ProbeShader() override { --live; }

	// Counts and writes its default before deciding, so even a refused Init has already touched
	// the container; only refuseInit makes it return false.
	Bool Init(GeListNode* node) override
	{
		++inits;
		static_cast<BaseList2D*>(node)->GetDataInstance()->SetInt32(kProbeDefault, 7);
		return !refuseInit;
	}
	// Returns false only for message type 4242, which lets a test see that the host hands the
	// data's result back to the caller.
	Bool Message(GeListNode* node, Int32 type, void* data) override
	{
		++messages;
		lastNode = node;
		// The link is resolved in the node's own document, so an unattached node forwards to
		// nothing.
		HandleShaderMessage(node, Linked(node, node->GetDocument()), type, data);
		return type != 4242;
	}
	// Keeps the resolved child until FreeRender so Output samples the same shader that was
	// initialised; with no link the result is OK.
	INITRENDERRESULT InitRender(BaseShader* sh, const InitRenderStruct& irs) override
	{
		child = Linked(sh, irs.doc);
		return child != nullptr ? child->InitRender(irs) : INITRENDERRESULT::OK;
	}
	void FreeRender(BaseShader* /*sh*/) override
	{
		// Clearing child after freeing it makes a later Output fall back to the constant instead
		// of sampling a freed render state.
		if (child != nullptr)
			child->FreeRender();
		child = nullptr;
	}
	// The same ChannelData is passed down, so the child sees the probe's sample position; without
	// a child each component is 0.25.
	Vector Output(BaseShader* /*sh*/, ChannelData* cd) override
	{
		return child != nullptr ? child->Sample(cd) : Vector(0.25);
	}
	// Fixed flags that the rendering test compares against the host's answer for this node.
	SHADERINFO GetRenderInfo(BaseShader* /*sh*/) override { return SHADERINFO::ALPHA_SUPPORT | SHADERINFO::TRANSFORM; }

	// Per-node counters; an undo copy gets fresh data, so they restart from Init rather than being
	// copied.
	int inits = 0;
	int messages = 0;
	GeListNode* lastNode = nullptr;
	// Set by InitRender and cleared by FreeRender; a test checks it is null after the cycle case.
	BaseShader* child = nullptr;

private:
	// Reads the link at kProbeLink, resolved against doc and requested as Xbase; returns null when
	// nothing is linked.
	static BaseShader* Linked(GeListNode* node, BaseDocument* doc)
	{
		const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
		return static_cast<BaseShader*>(bc->GetLink(kProbeLink, doc, Xbase));
	}
};

// A plug-in folder with one description resource, Xprobe, of the given text.
class ProbeFolder
{
public:
	// The .res file is always written, while the header and string table are written only when
	// their text is non-empty, so a case can leave them out; the host is then pointed at this
	// folder for later registrations.
	explicit ProbeFolder(const std::string& res, const std::string& header = "", const std::string& strings = "")
	{
		dir.Write("res/description/Xprobe.res", res);
		if (!header.empty())
			dir.Write("res/description/Xprobe.h", header);
		if (!strings.empty())
			dir.Write("res/strings_en-US/description/Xprobe.str", strings);
		hosttest::SetPluginFolder(dir.Path());
	}
	// Builds the full path under res/ that the host prints at the start of a resource error line.
	std::string File(const std::string& name) const { return dir.Path("res/" + name); }

	testutil::TempDir dir;
};

// Parameters appear in this order: the link and the cycle by symbol, then 1001 by number with no
// symbol, so the registration test expects ids 1000, 1002, 1001.
const char* const kProbeRes = "CONTAINER Xprobe\n{\n\tNAME Xprobe;\n\tINCLUDE Xbase;\n\tGROUP ID_SHADERPROPERTIES\n\t{\n"
							  "\t\tSHADERLINK PROBE_LINK { }\n\t\tLONG PROBE_MODE { CYCLE { PROBE_A; PROBE_B; } }\n"
							  "\t\tLONG 1001 { MIN 0; MAX 10; }\n\t}\n}\n";
// PROBE_B takes the next enum value after PROBE_A, so the cycle entries are 0 and 1.
const char* const kProbeHeader = "#ifndef XPROBE_H__\n#define XPROBE_H__\nenum\n{\n\tPROBE_LINK = 1000,\n\tPROBE_MODE = 1002,\n"
								 "\tPROBE_A = 0,\n\tPROBE_B\n};\n#endif\n";
// No entry names 1001, so that parameter's label stays empty.
const char* const kProbeStrings = "STRINGTABLE Xprobe\n{\n\tXprobe \"Probe\";\n\tPROBE_LINK \"Child\";\n\tPROBE_MODE \"Mode\";\n}\n";

class HostShaderTest : public HostTest
{
protected:
	// The flags are reset before registering; the probe is registered before the harness shaders,
	// which is why it comes first in RegisteredShaders.
	void SetUp() override
	{
		ProbeShader::refuseInit = false;
		ProbeShader::allocFails = false;
		ASSERT_TRUE(RegisterShaderPlugin(kProbeId, "Surfaces/Probe"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0))
			<< testutil::ConsoleDump();
		ASSERT_TRUE(hosttest::RegisterTestShaders());
	}
	// ResetHost destroys all nodes, so any probe data still counted afterwards was never freed.
	void TearDown() override
	{
		hosttest::ResetHost();
		EXPECT_EQ(ProbeShader::live, 0) << "probe data left alive";
	}

	// Valid only for probe nodes; yields null for a node whose data could not be made.
	static ProbeShader* Probe(const BaseList2D* node) { return static_cast<ProbeShader*>(hosttest::NodeDataOf(node)); }

	// A standard material in the active document with shader in its shader list.
	Material* MaterialWith(BaseShader* shader)
	{
		// The material goes into the active document before the shader goes into it, so links on
		// the shader resolve in that document; ResetHost later disposes of all of it.
		Material* mat = Material::Alloc();
		GetActiveDocument()->InsertMaterial(mat);
		mat->InsertShader(shader);
		return mat;
	}

	// As a member it is built before SetUp runs, so the plug-in folder is already set when SetUp
	// registers the probe.
	ProbeFolder folder{kProbeRes, kProbeHeader, kProbeStrings};
};

// ---- registration ------------------------------------------------------------------------------

TEST_F(HostShaderTest, RegistrationListsTheShaderWithItsDescription)
{
	// Three entries: the probe, then the two harness shaders.
	const std::vector<hosttest::RegisteredShader> shaders = hosttest::RegisteredShaders();
	ASSERT_EQ(shaders.size(), 3u);
	const hosttest::RegisteredShader& probe = shaders[0];
	EXPECT_EQ(probe.id, kProbeId);
	EXPECT_EQ(probe.name, "Surfaces/Probe");
	EXPECT_EQ(probe.description, "Xprobe");
	EXPECT_EQ(probe.title, "Probe");
	// Parameters come in the order of the .res file, not sorted by id.
	ASSERT_EQ(probe.parameters.size(), 3u);
	EXPECT_EQ(probe.parameters[0].id, 1000);
	EXPECT_EQ(probe.parameters[0].type, "SHADERLINK");
	EXPECT_EQ(probe.parameters[0].symbol, "PROBE_LINK");
	EXPECT_EQ(probe.parameters[0].label, "Child");
	EXPECT_EQ(probe.parameters[1].id, 1002);
	EXPECT_EQ(probe.parameters[1].label, "Mode");
	// 1001 is declared by number, so it has no symbol, and without a symbol the string table
	// cannot give it a label.
	EXPECT_EQ(probe.parameters[2].id, 1001);
	EXPECT_EQ(probe.parameters[2].symbol, "");
	EXPECT_EQ(probe.parameters[2].label, "");
	EXPECT_EQ(shaders[1].id, hosttest::kUvwShaderId);
	EXPECT_EQ(shaders[2].id, hosttest::kAssetMissingShaderId);

	const BasePlugin* plugin = FindPlugin(kProbeId, PLUGINTYPE::SHADER);
	ASSERT_NE(plugin, nullptr);
	EXPECT_EQ(plugin->GetName().GetUtf8(), "Surfaces/Probe");
	// An empty error list shows that the resource, header and string table were all read without
	// complaint.
	EXPECT_TRUE(hosttest::ResourceErrors().empty());
}

TEST_F(HostShaderTest, RegistrationRefusesATakenIdANullAllocatorAndAMissingDescription)
{
	// The first two fail on ids already taken, by the probe and by a host shader; the third has no
	// allocator.
	EXPECT_FALSE(RegisterShaderPlugin(kProbeId, "Again"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0));
	EXPECT_FALSE(RegisterShaderPlugin(Xbitmap, "Bitmap again"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0));
	EXPECT_FALSE(RegisterShaderPlugin(kProbeId + 1, "No data"_s, 0, nullptr, "Xprobe"_s, 0));
	EXPECT_FALSE(RegisterShaderPlugin(kProbeId + 2, "No description"_s, 0, ProbeShader::Alloc, "Xnone"_s, 0));
	// Only the missing description prints a line, and it names the file it looked for.
	EXPECT_CONSOLE_LINE(folder.File("description/Xnone.res") + ": cannot be read");
	// None of the refused registrations added an entry or a plug-in.
	EXPECT_EQ(hosttest::RegisteredShaders().size(), 3u);
	EXPECT_EQ(FindPlugin(kProbeId + 2, PLUGINTYPE::ANY), nullptr);
	EXPECT_EQ(BaseShader::Alloc(kProbeId + 2), nullptr);
}

TEST_F(HostShaderTest, ResetRemovesTheShaders)
{
	// Records one initial-channel call with a null node, so the check below shows that reset
	// clears the record.
	HandleInitialChannel(nullptr, kProbeLink, MSG_UPDATE, nullptr);
	hosttest::ResetHost();
	EXPECT_TRUE(hosttest::RegisteredShaders().empty());
	EXPECT_TRUE(hosttest::InitialChannelCalls().empty());
	EXPECT_EQ(FindPlugin(kProbeId, PLUGINTYPE::ANY), nullptr);
	EXPECT_EQ(BaseShader::Alloc(kProbeId), nullptr);
	// The folder is set again before registering, showing that registration works after a reset.
	hosttest::SetPluginFolder(folder.dir.Path());
	EXPECT_TRUE(RegisterShaderPlugin(kProbeId, "Surfaces/Probe"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0));
}

TEST(HostShaderCategories, DefaultFilenamesAreMenuPrefixes)
{
	EXPECT_EQ(GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES).GetUtf8(), "Surfaces/");
	EXPECT_EQ(GeGetDefaultFilename(DEFAULTFILENAME_SHADER_EFFECTS).GetUtf8(), "Effects/");
	EXPECT_EQ(GeGetDefaultFilename(DEFAULTFILENAME_SHADER_VOLUME).GetUtf8(), "Volume/");
	// Id 1002 gives the same prefix as the surfaces entry, while 0 gives an empty string.
	EXPECT_EQ(GeGetDefaultFilename(1002), GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES));
	EXPECT_EQ(GeGetDefaultFilename(0).GetUtf8(), "");
}

// ---- descriptions ------------------------------------------------------------------------------

TEST(HostShaderDescription, ErrorsNameTheFileAndTheLine)
{
	struct Case
	{
		const char* what;
		std::string res;
		std::string header;
		std::string strings;
		std::string file;      // under res/
		std::string expected;  // after "<file>:"
	};
	const std::string head = "CONTAINER Xprobe\n{\n";
	// Defines only PROBE_LINK, so PROBE_NONE in the first case is unknown and PROBE_LINK in the
	// "parameter twice" case clashes with 1000.
	const std::string header = "enum { PROBE_LINK = 1000 };\n";
	const std::vector<Case> cases = {
		{"unknown id", head + "\tBOOL PROBE_NONE { }\n}\n", header, "", "description/Xprobe.res", "3: unknown id PROBE_NONE"},
		{"unknown element", head + "\tCHECKBOX 1000 { }\n}\n", "", "", "description/Xprobe.res", "3: unknown element CHECKBOX"},
		{"parameter twice", head + "\tBOOL 1000 { }\n\tLONG PROBE_LINK { }\n}\n", header, "", "description/Xprobe.res",
			"4: parameter defined twice: PROBE_LINK"},
		{"missing brace", head + "\tBOOL 1000 { }\n", "", "", "description/Xprobe.res",
			"4: expected an element or an option, found the end of the file"},
		{"other name", "CONTAINER Xother\n{\n}\n", "", "", "description/Xprobe.res", "1: description Xother in the file of Xprobe"},
		{"unknown include", head + "\tINCLUDE Xnothing;\n}\n", "", "", "description/Xprobe.res", "3: unknown description Xnothing"},
		{"include in a group", head + "\tGROUP { INCLUDE Xbase; }\n}\n", "", "", "description/Xprobe.res",
			"3: INCLUDE outside the description's head"},
		{"option without end", head + "\tBOOL 1000 { MIN 0 }\n}\n", "", "", "description/Xprobe.res",
			"3: expected \";\" after MIN, found \"}\""},
		{"parameter without id", head + "\tBOOL { }\n}\n", "", "", "description/Xprobe.res", "3: BOOL needs an id"},
		{"text after the end", head + "}\nBOOL\n", "", "", "description/Xprobe.res", "4: unexpected \"BOOL\" after the description"},
		{"broken header", head + "}\n", "enum {\n\tPROBE_LINK = \n};\n", "", "description/Xprobe.h",
			"3: expected a value, found \"}\""},
		{"broken strings", head + "}\n", "", "STRINGTABLE Xprobe\n{\n\tXprobe \"Probe;\n}\n",
			"strings_en-US/description/Xprobe.str", "3: unterminated string"},
		{"strings of another", head + "}\n", "", "STRINGTABLE Xother\n{\n}\n", "strings_en-US/description/Xprobe.str",
			"1: strings of Xother in the file of Xprobe"},
	};
	for (const Case& c : cases)
	{
		// The guard is scoped to one iteration and the folder is made after it, so each case
		// registers against its own folder.
		hosttest::HostGuard guard;
		ProbeFolder folder(c.res, c.header, c.strings);
		// Cleared after the folder is set up so that the comparison sees only the errors from this
		// registration.
		hosttest::ClearResourceErrors();
		EXPECT_FALSE(RegisterShaderPlugin(kProbeId, "Probe"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0)) << c.what;
		// Each error reads as the file path, a colon, the line number, a colon and then the
		// message.
		const std::string expected = folder.File(c.file) + ":" + c.expected;
		EXPECT_EQ(hosttest::ResourceErrors(), std::vector<std::string>{expected}) << c.what;
		EXPECT_CONSOLE_LINE(expected);
		// A description that fails to read leaves no plug-in behind.
		EXPECT_EQ(FindPlugin(kProbeId, PLUGINTYPE::ANY), nullptr) << c.what;
	}
}

TEST(HostShaderDescription, GroupsNestedWithoutEndAreRefused)
{
	hosttest::HostGuard guard;
	std::string res = "CONTAINER Xprobe {\n";
	for (int i = 0; i < 100; ++i)
		res += "GROUP {\n";
	ProbeFolder folder(res);
	EXPECT_FALSE(RegisterShaderPlugin(kProbeId, "Probe"_s, 0, ProbeShader::Alloc, "Xprobe"_s, 0));
	EXPECT_CONSOLE_LINE(folder.File("description/Xprobe.res") + ":66: groups nested too deep");
}

// ---- the data of a node ------------------------------------------------------------------------

TEST_F(HostShaderTest, AllocMakesTheDataAndInitsItAndFreeDestroysIt)
{
	// Alloc creates the plug-in's data and runs Init once before returning the node.
	BaseShader* shader = BaseShader::Alloc(kProbeId);
	ASSERT_NE(shader, nullptr);
	ProbeShader* probe = Probe(shader);
	ASSERT_NE(probe, nullptr);
	EXPECT_EQ(probe->inits, 1);
	EXPECT_EQ(shader->GetDataInstance()->GetInt32(kProbeDefault), 7);
	EXPECT_EQ(ProbeShader::live, 1);
	BaseShader* bitmap = BaseShader::Alloc(Xbitmap);
	// The host's built-in shaders have no plug-in data.
	EXPECT_EQ(hosttest::NodeDataOf(bitmap), nullptr) << "the host's shaders have no plug-in data";
	BaseShader::Free(bitmap);
	BaseShader::Free(shader);
	// Free sets the caller's pointer to null.
	EXPECT_EQ(shader, nullptr);
	EXPECT_EQ(ProbeShader::live, 0);
}

TEST_F(HostShaderTest, AllocGivesNothingWhenTheDataCannotBeMadeOrInitRefuses)
{
	// Baseline taken so the end of the test can show that none of the failed allocations left a
	// node behind.
	const long long nodes = hosttest::LiveNodeCount();
	ProbeShader::allocFails = true;
	EXPECT_EQ(BaseShader::Alloc(kProbeId), nullptr);
	ProbeShader::allocFails = false;
	// The plug-in allocator works this time, but the host's next allocation is made to fail.
	hosttest::FailNext(hosttest::FaultKind::Memory);
	EXPECT_EQ(BaseShader::Alloc(kProbeId), nullptr);
	// The data is created but Init refuses; live returning to 0 shows the host destroyed it.
	ProbeShader::refuseInit = true;
	EXPECT_EQ(BaseShader::Alloc(kProbeId), nullptr);
	EXPECT_EQ(ProbeShader::live, 0);
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes);
	// A shader id does not make an object.
	EXPECT_EQ(BaseObject::Alloc(kProbeId), nullptr) << "a shader type is no object type";
}

TEST_F(HostShaderTest, MessagesReachTheDataWithTheNode)
{
	BaseShader* shader = BaseShader::Alloc(kProbeId);
	// MSG_UPDATE is not 4242, so the data answers true.
	EXPECT_TRUE(shader->Message(MSG_UPDATE));
	EXPECT_FALSE(shader->Message(4242)) << "Message's result is the data's";
	EXPECT_EQ(Probe(shader)->messages, 2);
	EXPECT_EQ(Probe(shader)->lastNode, shader);
	// The host's own count sees MSG_UPDATE once; the 4242 message is not counted under it.
	EXPECT_EQ(hosttest::MessageCount(shader, MSG_UPDATE), 1);
	BaseShader::Free(shader);
}

TEST_F(HostShaderTest, AnUndoSnapshotGetsDataOfItsOwnInitedOnTheCopy)
{
	BaseShader* shader = BaseShader::Alloc(kProbeId);
	Material* mat = MaterialWith(shader);
	shader->GetDataInstance()->SetInt32(kProbeDefault, 3);
	// Set on the original so the check after undo shows that members are not copied into the
	// snapshot.
	Probe(shader)->messages = 5;
	BaseDocument* doc = GetActiveDocument();
	doc->StartUndo();
	doc->AddUndo(UNDOTYPE::CHANGE, mat);
	doc->EndUndo();
	// The snapshot's copy has probe data of its own, alongside the original's.
	EXPECT_EQ(ProbeShader::live, 2) << "the snapshot's shader has data of its own";
	EXPECT_EQ(shader->GetDataInstance()->GetInt32(kProbeDefault), 3);

	// Changed after the snapshot, so undo has to restore the snapshot's value of 3.
	shader->GetDataInstance()->SetInt32(kProbeDefault, 9);
	ASSERT_TRUE(doc->DoUndo());
	BaseShader* restored = mat->GetFirstShader();
	ASSERT_NE(restored, nullptr);
	EXPECT_EQ(restored->GetDataInstance()->GetInt32(kProbeDefault), 3) << "the settings are the snapshot's, not Init's";
	ProbeShader* probe = Probe(restored);
	ASSERT_NE(probe, nullptr);
	EXPECT_EQ(probe->inits, 1);
	EXPECT_EQ(probe->messages, 0) << "members start from Init";
	// After undo only the restored node's data is still alive.
	EXPECT_EQ(ProbeShader::live, 1);
	EXPECT_TRUE(restored->Message(MSG_UPDATE));
	// Messages to the restored node carry that node, not the original.
	EXPECT_EQ(probe->lastNode, restored);
}

TEST_F(HostShaderTest, ACopyWithoutMemoryForItsDataRendersBlack)
{
	BaseShader* shader = BaseShader::Alloc(kProbeId);
	Material* mat = MaterialWith(shader);
	BaseDocument* doc = GetActiveDocument();
	doc->StartUndo();
	// The failure hits the snapshot copy's data, so the restored shader has none; each call below
	// still gets the host's answer instead of the data's.
	hosttest::FailNext(hosttest::FaultKind::Memory);
	doc->AddUndo(UNDOTYPE::CHANGE, mat);
	doc->EndUndo();
	ASSERT_TRUE(doc->DoUndo());
	BaseShader* restored = mat->GetFirstShader();
	EXPECT_EQ(hosttest::NodeDataOf(restored), nullptr);
	EXPECT_TRUE(restored->Message(MSG_UPDATE));
	EXPECT_EQ(restored->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	ChannelData cd;
	EXPECT_EQ(restored->Sample(&cd), Vector(0.0));
	restored->FreeRender();
	EXPECT_EQ(restored->GetRenderInfo(), SHADERINFO::NONE);
}

TEST_F(HostShaderTest, ASceneFileNodeIsInitedBeforeItsSettingsAreRead)
{
	BaseShader* shader = BaseShader::Alloc(kProbeId);
	MaterialWith(shader)->SetName("mat"_s);
	shader->GetDataInstance()->SetInt32(kProbeDefault, 4);
	// A node whose settings were all taken away keeps none: the file holds its empty container,
	// which replaces what Init writes.
	BaseShader* emptied = BaseShader::Alloc(kProbeId);
	MaterialWith(emptied)->SetName("emptied"_s);
	// The false argument keeps the container empty, so Init's default 7 is dropped as well.
	emptied->SetData(BaseContainer(), false);
	const std::string file = folder.dir.Path("scene.json");
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), file));
	std::string error;
	ASSERT_TRUE(hosttest::LoadActiveScene(file, &error)) << error;
	BaseShader* loaded = GetActiveDocument()->SearchMaterial("mat"_s)->GetFirstShader();
	ASSERT_NE(loaded, nullptr);
	ASSERT_NE(Probe(loaded), nullptr);
	EXPECT_EQ(Probe(loaded)->inits, 1);
	// The file's 4 replaces Init's 7, and Init ran once, before the settings were read.
	EXPECT_EQ(loaded->GetDataInstance()->GetInt32(kProbeDefault), 4);
	// The emptied node loads with no entries at all, because the saved empty container replaces
	// what Init wrote.
	EXPECT_EQ(GetActiveDocument()->GetFirstMaterial()->GetFirstShader()->GetDataInstance()->GetEntryCount(), 0);

	ProbeShader::allocFails = true;
	// With allocFails set, the probe nodes in the file cannot be created, so the whole load fails.
	EXPECT_FALSE(hosttest::LoadActiveScene(file, &error)) << "a node that cannot be made refuses the file";
}

// ---- rendering ---------------------------------------------------------------------------------

TEST_F(HostShaderTest, RenderCallsReachTheDataAndTheSubShaders)
{
	BaseShader* probe = BaseShader::Alloc(kProbeId);
	BaseShader* uvw = BaseShader::Alloc(hosttest::kUvwShaderId);
	MaterialWith(probe);
	// The uvw shader is inserted under the probe so that the link set next resolves in the active
	// document.
	probe->InsertShader(uvw);
	probe->GetDataInstance()->SetLink(kProbeLink, uvw);
	BaseDocument* doc = GetActiveDocument();

	EXPECT_EQ(probe->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	ChannelData cd;
	cd.p = Vector(0.1, 0.2, 0.3);
	// Traced: the probe forwards cd to uvw, which returns the position, so the output equals p.
	EXPECT_EQ(probe->Sample(&cd), Vector(0.1, 0.2, 0.3));
	// A null ChannelData gives black without reaching uvw, which is why samples is 1.
	EXPECT_EQ(probe->Sample(nullptr), Vector(0.0));
	probe->FreeRender();
	const hosttest::TestShaderCalls calls = hosttest::TestShaderCallsOf(uvw);
	EXPECT_EQ(calls.initRenders, 1);
	EXPECT_EQ(calls.samples, 1);
	EXPECT_EQ(calls.freeRenders, 1);
	EXPECT_EQ(calls.lastPosition, Vector(0.1, 0.2, 0.3));
	EXPECT_EQ(calls.lastDocument, doc);
	EXPECT_EQ(probe->GetRenderInfo(), SHADERINFO::ALPHA_SUPPORT | SHADERINFO::TRANSFORM);
	EXPECT_EQ(uvw->GetRenderInfo(), SHADERINFO::NONE);
	// Call records exist only for the harness shaders.
	EXPECT_EQ(hosttest::TestShaderCallsOf(probe).initRenders, 0) << "no record for other nodes";
}

TEST_F(HostShaderTest, TheHarnessShadersColourByPositionAndOneFailsItsStart)
{
	BaseShader* uvw = BaseShader::Alloc(hosttest::kUvwShaderId);
	BaseShader* missing = BaseShader::Alloc(hosttest::kAssetMissingShaderId);
	const InitRenderStruct irs(GetActiveDocument());
	EXPECT_EQ(uvw->InitRender(irs), INITRENDERRESULT::OK);
	EXPECT_EQ(missing->InitRender(irs), INITRENDERRESULT::ASSETMISSING);
	ChannelData cd;
	cd.p = Vector(-0.5, 2.0, 0.75);
	// The uvw harness shader returns the position unchanged as the colour, negative components
	// included.
	EXPECT_EQ(uvw->Sample(&cd), Vector(-0.5, 2.0, 0.75));
	// Sampling does not alter the caller's ChannelData.
	EXPECT_EQ(cd.p, Vector(-0.5, 2.0, 0.75));
	EXPECT_TRUE(hosttest::RegisterTestShaders()) << "registering again keeps them";
	BaseShader::Free(uvw);
	BaseShader::Free(missing);
}

TEST_F(HostShaderTest, TheHostsOwnShadersRenderBlack)
{
	BaseShader* bitmap = BaseShader::Alloc(Xbitmap);
	// A default InitRenderStruct, with no document, is accepted by host shaders.
	EXPECT_EQ(bitmap->InitRender(InitRenderStruct()), INITRENDERRESULT::OK);
	ChannelData cd;
	cd.p = Vector(0.5);
	EXPECT_EQ(bitmap->Sample(&cd), Vector(0.0));
	bitmap->FreeRender();
	EXPECT_EQ(bitmap->GetRenderInfo(), SHADERINFO::NONE);
	BaseShader::Free(bitmap);
}

TEST_F(HostShaderTest, ALinkCycleEndsInsteadOfRecursing)
{
	BaseShader* a = BaseShader::Alloc(kProbeId);
	BaseShader* b = BaseShader::Alloc(kProbeId);
	MaterialWith(a);
	a->InsertShader(b);
	a->GetDataInstance()->SetLink(kProbeLink, b);
	b->GetDataInstance()->SetLink(kProbeLink, a);
	const InitRenderStruct irs(GetActiveDocument());
	// a links to b and b links back to a; the host ends the cycle and reports UNKNOWNERROR instead
	// of recursing.
	EXPECT_EQ(a->InitRender(irs), INITRENDERRESULT::UNKNOWNERROR);
	ChannelData cd;
	EXPECT_EQ(a->Sample(&cd), Vector(0.0));
	a->FreeRender();
	EXPECT_EQ(Probe(a)->child, nullptr);
	EXPECT_TRUE(a->Message(MSG_UPDATE));
	// a's message reaches b once, and b's forward back to a is not delivered, so each count is 1.
	EXPECT_EQ(hosttest::MessageCount(b, MSG_UPDATE), 1);
	EXPECT_EQ(hosttest::MessageCount(a, MSG_UPDATE), 1) << "not sent back to a";

	// A shader linked to itself: its forward to itself is dropped, so b's count rises by exactly
	// one.
	b->GetDataInstance()->SetLink(kProbeLink, b);
	EXPECT_TRUE(b->Message(MSG_UPDATE));
	EXPECT_EQ(hosttest::MessageCount(b, MSG_UPDATE), 2);
}

// ---- helpers for sub-shaders -------------------------------------------------------------------

TEST_F(HostShaderTest, HandleShaderMessagePassesTheMessageOn)
{
	BaseShader* probe = BaseShader::Alloc(kProbeId);
	BaseShader* uvw = BaseShader::Alloc(hosttest::kUvwShaderId);
	MaterialWith(probe);
	probe->InsertShader(uvw);
	int payload = 0;
	HandleShaderMessage(probe, uvw, MSG_UPDATE, &payload);
	EXPECT_EQ(hosttest::MessageCount(uvw, MSG_UPDATE), 1);
	// A null target receives nothing.
	HandleShaderMessage(probe, nullptr, MSG_UPDATE, &payload);
	HandleInitialChannel(probe, kProbeLink, MSG_UPDATE, &payload);
	EXPECT_EQ(hosttest::MessageCount(uvw, MSG_UPDATE), 1);
	// Neither helper delivers to the calling node itself.
	EXPECT_EQ(hosttest::MessageCount(probe, MSG_UPDATE), 0);
	// The initial channel has nothing to handle here; its call is noted.
	const std::vector<hosttest::InitialChannelCall> calls = hosttest::InitialChannelCalls();
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].node, probe);
	EXPECT_EQ(calls[0].id, kProbeLink);
	EXPECT_EQ(calls[0].type, MSG_UPDATE);
	// Clearing empties the record of initial-channel calls.
	hosttest::ClearInitialChannelCalls();
	EXPECT_TRUE(hosttest::InitialChannelCalls().empty());
}
}  // namespace
