// The Bitmap Transform shader: its registration and description, its allocation, the mirror of the
// texture position, the child found at the render start, messages handed to the host's handling of
// the link's initial channel and passed on to the child.
#include <string>
#include <vector>

#include "bmflip.h"
#include "c4d.h"
#include "hosttest/gui.h"
#include "hosttest/plugin.h"
#include "hosttest/scene.h"
#include "hosttest/shader.h"
#include "support/plugin_folder.h"
#include "testutil.h"

namespace
{
using testutil::HostTest;

// A registered Bitmap Transform in a material of the active document, with the harness's UVW
// shader below it as its child (linked at BMFLIP_SHADER unless a test says otherwise).
class Bmflip : public HostTest
{
protected:
	// The plug-in folder is set before registration, which reads the description from its res
	// folder. The test shaders are registered before AddChild allocates the UVW shader. Printing
	// the console dump shows why a registration failed.
	void SetUp() override
	{
		hosttest::SetPluginFolder(testutil::SourceDir());
		ASSERT_TRUE(RegisterBitmapTransform()) << testutil::ConsoleDump();
		ASSERT_TRUE(hosttest::RegisterTestShaders());
		mat = Material::Alloc();
		doc->InsertMaterial(mat);
		// The shader goes into a material of the active document, so its link resolves when a
		// render is started in that document.
		flip = BaseShader::Alloc(ID_BITMAPTRANSFORM);
		ASSERT_NE(flip, nullptr);
		mat->InsertShader(flip);
		child = AddChild(hosttest::kUvwShaderId);
		Link(child);
	}

	// The new shader is inserted below flip but not linked; Link is a separate step, so a child
	// can exist unlinked.
	BaseShader* AddChild(Int32 type)
	{
		BaseShader* shader = BaseShader::Alloc(type);
		flip->InsertShader(shader);
		return shader;
	}
	// Writes the BMFLIP_SHADER link; a null node clears it.
	void Link(BaseList2D* node) { flip->SetParameter(DescID(BMFLIP_SHADER), GeData(node), DESCFLAGS_SET::NONE); }
	// Only the container values change. The shader takes them over at InitRender, as
	// TheFlipsAreThoseOfTheLastRenderStart shows.
	void SetFlips(bool u, bool v)
	{
		flip->SetParameter(DescID(BMFLIP_FLIPU), GeData(u), DESCFLAGS_SET::NONE);
		flip->SetParameter(DescID(BMFLIP_FLIPV), GeData(v), DESCFLAGS_SET::NONE);
	}
	// The BitmapFlip behind the node, used to inspect child, flipU and flipV directly.
	BitmapFlip* Data() const { return static_cast<BitmapFlip*>(hosttest::NodeDataOf(flip)); }
	// Only the position is set on the channel data before sampling.
	Vector SampleAt(const Vector& p)
	{
		ChannelData cd;
		cd.p = p;
		return flip->Sample(&cd);
	}

	BaseDocument* doc = GetActiveDocument();
	Material* mat = nullptr;
	BaseShader* flip = nullptr;
	BaseShader* child = nullptr;
};

// ---- registration and allocation -----------------------------------------------------------------

TEST_F(Bmflip, RegistersAsASurfaceShaderWithItsDescription)
{
	// SetUp registers this shader before the test shaders, so it is the first entry.
	const std::vector<hosttest::RegisteredShader> shaders = hosttest::RegisteredShaders();
	ASSERT_FALSE(shaders.empty());
	const hosttest::RegisteredShader& shader = shaders[0];
	EXPECT_EQ(shader.id, 1025517);
	// The menu name is the host's surfaces group prefix followed by the title, and the next line
	// pins that prefix to "Surfaces/".
	EXPECT_EQ(shader.name, GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES).GetUtf8() + "Bitmap Transform");
	EXPECT_EQ(shader.name, "Surfaces/Bitmap Transform");
	EXPECT_EQ(shader.info, 0);
	EXPECT_EQ(shader.description, "Xbmflip");
	EXPECT_EQ(shader.diskLevel, 0);
	EXPECT_EQ(shader.title, "Bitmap Transform");
	struct Expected
	{
		Int32 id;
		const char* type;
		const char* symbol;
	};
	// The parameters are expected in description order: the shader link first, then the two flips.
	const Expected expected[] = {
		{BMFLIP_SHADER, "SHADERLINK", "BMFLIP_SHADER"},
		{BMFLIP_FLIPU, "BOOL", "BMFLIP_FLIPU"},
		{BMFLIP_FLIPV, "BOOL", "BMFLIP_FLIPV"},
	};
	ASSERT_EQ(shader.parameters.size(), std::size(expected));
	for (std::size_t i = 0; i < std::size(expected); ++i)
	{
		EXPECT_EQ(shader.parameters[i].id, expected[i].id) << i;
		EXPECT_EQ(shader.parameters[i].type, expected[i].type) << i;
		EXPECT_EQ(shader.parameters[i].symbol, expected[i].symbol) << i;
		EXPECT_FALSE(shader.parameters[i].label.empty()) << i;
	}
	EXPECT_EQ(BMFLIP_SHADER, 1000);
	EXPECT_EQ(BMFLIP_FLIPU, 1010);
	EXPECT_EQ(BMFLIP_FLIPV, 1020);
	EXPECT_NE(FindPlugin(ID_BITMAPTRANSFORM, PLUGINTYPE::SHADER), nullptr);
	// Registering the same id again must fail while the first registration stands.
	EXPECT_FALSE(RegisterBitmapTransform()) << "a second registration is refused";
}

// Starting the module through c4d_main does not register this shader, so it cannot be found or
// allocated afterwards.
TEST(BmflipStart, TheModulesStartDoesNotRegisterTheShader)
{
	hosttest::HostGuard guard;
	hosttest::Module module(&c4d_main);
	std::string failure;
	ASSERT_TRUE(module.Start(testutil::SourceDir(), &failure)) << failure;
	EXPECT_EQ(FindPlugin(ID_BITMAPTRANSFORM, PLUGINTYPE::ANY), nullptr);
	EXPECT_TRUE(hosttest::RegisteredShaders().empty());
	EXPECT_EQ(BaseShader::Alloc(ID_BITMAPTRANSFORM), nullptr);
}

// Alloc adds exactly one host memory block and Free gives it back. The data starts zeroed: no
// child and both flips false. Init writes no entries to the container. The render info is bump
// support alone, whose value is 16.
TEST_F(Bmflip, AllocMakesAZeroedBitmapFlipOnHostMemoryAndInitWritesNoValues)
{
	const long long blocks = hosttest::LiveMemoryBlocks();
	BaseShader* shader = BaseShader::Alloc(ID_BITMAPTRANSFORM);
	ASSERT_NE(shader, nullptr);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks + 1);
	auto* data = static_cast<BitmapFlip*>(hosttest::NodeDataOf(shader));
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(data->child, nullptr);
	EXPECT_FALSE(data->flipU);
	EXPECT_FALSE(data->flipV);
	EXPECT_EQ(shader->GetDataInstance()->GetEntryCount(), 0);
	EXPECT_EQ(shader->GetRenderInfo(), SHADERINFO::BUMP_SUPPORT);
	EXPECT_EQ(static_cast<Int32>(shader->GetRenderInfo()), 16);
	BaseShader::Free(shader);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks);

	// The static Alloc yields a BitmapFlip that is not attached to any node, so it is deleted
	// directly.
	NodeData* direct = BitmapFlip::Alloc();
	ASSERT_NE(direct, nullptr);
	EXPECT_NE(dynamic_cast<BitmapFlip*>(direct), nullptr);
	DeleteObj(direct);
}

// FailNext makes only the next allocation fail. Allocating the node then leaves no node behind,
// and BitmapFlip::Alloc returns null.
TEST_F(Bmflip, AllocWithoutMemoryGivesNoShader)
{
	const long long nodes = hosttest::LiveNodeCount();
	hosttest::FailNext(hosttest::FaultKind::Memory);
	EXPECT_EQ(BaseShader::Alloc(ID_BITMAPTRANSFORM), nullptr);
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes);
	hosttest::FailNext(hosttest::FaultKind::Memory);
	EXPECT_EQ(BitmapFlip::Alloc(), nullptr);
}

// ---- the mirror ------------------------------------------------------------------------------

TEST_F(Bmflip, MirrorsTheTexturePositionAndRestoresTheCallers)
{
	// Flipping maps u to 1-u and v to 1-v without wrapping, while w is never touched. For example
	// 0.25 becomes 0.75, 1.5 becomes -0.5 and -0.25 becomes 1.25; at the origin both flips give
	// (1, 1, 0).
	struct Row
	{
		const char* what;
		bool flipU;
		bool flipV;
		Vector p;
		Vector sampled;  // where the child is sampled, which the UVW shader returns as the colour
	};
	const Row rows[] = {
		{"neither", false, false, Vector(0.25, 0.5, 0.75), Vector(0.25, 0.5, 0.75)},
		{"flip U at 0.25", true, false, Vector(0.25, 0.5, 0.75), Vector(0.75, 0.5, 0.75)},
		{"flip V at 1.0", false, true, Vector(0.3, 1.0, 0.0), Vector(0.3, 0.0, 0.0)},
		{"both", true, true, Vector(0.25, 0.125, 0.5), Vector(0.75, 0.875, 0.5)},
		{"u 1.5 without wrap", true, false, Vector(1.5, 0.5, 0.0), Vector(-0.5, 0.5, 0.0)},
		{"v -0.25 without wrap", false, true, Vector(0.5, -0.25, 2.0), Vector(0.5, 1.25, 2.0)},
		{"both at the origin", true, true, Vector(0.0, 0.0, 0.0), Vector(1.0, 1.0, 0.0)},
	};
	for (const Row& row : rows)
	{
		SetFlips(row.flipU, row.flipV);
		// The render is started again for every row, because the flips are read only at render
		// start.
		ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK) << row.what;
		// Every other field is set to a value of its own, so the checks below show that sampling
		// leaves all of them as they were.
		ChannelData cd;
		cd.p = row.p;
		cd.n = Vector(0.0, 0.0, 1.0);
		cd.d = Vector(0.01);
		cd.t = 2.5;
		cd.texflag = TEX_TILE | TEX_BUMP;
		cd.off = 0.5;
		cd.scale = 2.0;
		// The UVW child returns its sample position as the colour, so the result is the mirrored
		// position. The child's recorded lastPosition must match it.
		EXPECT_EQ(flip->Sample(&cd), row.sampled) << row.what;
		EXPECT_EQ(hosttest::TestShaderCallsOf(child).lastPosition, row.sampled) << row.what;
		// The mirrored position is written only for the child's sample; the caller gets its own
		// position back.
		EXPECT_EQ(cd.p, row.p) << row.what << ": the caller's position is back";
		EXPECT_EQ(cd.n, Vector(0.0, 0.0, 1.0)) << row.what;
		EXPECT_EQ(cd.d, Vector(0.01)) << row.what;
		EXPECT_EQ(cd.t, 2.5) << row.what;
		EXPECT_EQ(cd.texflag, TEX_TILE | TEX_BUMP) << row.what;
		EXPECT_EQ(cd.off, 0.5) << row.what;
		EXPECT_EQ(cd.scale, 2.0) << row.what;
		// The render is freed in every row, pairing each InitRender.
		flip->FreeRender();
	}
}

TEST_F(Bmflip, BothFlipsOffGiveTheChildsOwnOutput)
{
	ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	ASSERT_EQ(child->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	// With no flips, any position, including negative ones and positions beyond 1, gives exactly
	// what the child itself returns there.
	for (const Vector& p : {Vector(0.0), Vector(0.1, 0.9, 0.4), Vector(-3.0, 7.5, 1.0)})
	{
		ChannelData own;
		own.p = p;
		EXPECT_EQ(SampleAt(p), child->Sample(&own));
	}
}

// The flips are latched at InitRender. After starting with U on, switching to V alone still flips
// u, so 0.25 becomes 0.75 on u. Only after a new start does v flip instead.
TEST_F(Bmflip, TheFlipsAreThoseOfTheLastRenderStart)
{
	SetFlips(true, false);
	ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	SetFlips(false, true);
	EXPECT_EQ(SampleAt(Vector(0.25, 0.25, 0.0)), Vector(0.75, 0.25, 0.0));
	EXPECT_TRUE(Data()->flipU);
	EXPECT_FALSE(Data()->flipV);
	flip->FreeRender();
	ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	EXPECT_EQ(SampleAt(Vector(0.25, 0.25, 0.0)), Vector(0.25, 0.75, 0.0));
	flip->FreeRender();
}

// ---- the child -------------------------------------------------------------------------------

TEST_F(Bmflip, WithoutAShaderLinkedTheRenderStartsAndYieldsBlack)
{
	BaseObject* object = BaseObject::Alloc(Onull);
	doc->InsertObject(object, nullptr, nullptr);
	struct Row
	{
		const char* what;
		BaseList2D* linked;
	};
	// Links that give no usable child: none, a material, an object, and a shader freed after it
	// was linked.
	const Row rows[] = {
		{"no link", nullptr},
		{"a material", mat},
		{"an object", object},
		{"a freed shader", nullptr},
	};
	for (const Row& row : rows)
	{
		Link(row.linked);
		// The shader is linked and then freed, so the link points at a node that no longer exists.
		if (std::string(row.what) == "a freed shader")
		{
			BaseShader* gone = BaseShader::Alloc(hosttest::kUvwShaderId);
			Link(gone);
			BaseShader::Free(gone);
		}
		SetFlips(true, true);
		EXPECT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK) << row.what;
		// Without a child the render still starts OK and every sample is black, whatever the
		// flips.
		EXPECT_EQ(Data()->child, nullptr) << row.what;
		EXPECT_EQ(SampleAt(Vector(0.25, 0.5, 0.75)), Vector(0.0)) << row.what;
		flip->FreeRender();
	}
	// The real child was never linked during these rows, so it was never sampled.
	EXPECT_EQ(hosttest::TestShaderCallsOf(child).samples, 0);
}

TEST_F(Bmflip, TheChildIsFoundInTheRenderStartsDocument)
{
	BaseDocument* other = BaseDocument::Alloc();
	// The link is resolved in the document passed to InitRender. A document that does not hold the
	// child gives no child and black samples.
	ASSERT_EQ(flip->InitRender(InitRenderStruct(other)), INITRENDERRESULT::OK);
	EXPECT_EQ(Data()->child, nullptr) << "the child is not in the document being rendered";
	EXPECT_EQ(SampleAt(Vector(0.5)), Vector(0.0));
	flip->FreeRender();
	KillDocument(other);

	ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	EXPECT_EQ(Data()->child, child);
	// The child is started with the same document the flip received.
	EXPECT_EQ(hosttest::TestShaderCallsOf(child).lastDocument, doc) << "the child gets the same start data";
	flip->FreeRender();
}

TEST_F(Bmflip, AFailingChildRenderStartIsPassedOn)
{
	BaseShader* missing = AddChild(hosttest::kAssetMissingShaderId);
	Link(missing);
	// A child's failed start, here a missing asset, becomes the flip's own result; the child was
	// started exactly once.
	EXPECT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::ASSETMISSING);
	EXPECT_EQ(hosttest::TestShaderCallsOf(missing).initRenders, 1);
	flip->FreeRender();
}

// FreeRender ends the child's render once and drops the child, so later samples are black. A
// second FreeRender has no child to end and leaves the count at 1.
TEST_F(Bmflip, FreeRenderEndsTheChildsRenderAndForgetsIt)
{
	ASSERT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	EXPECT_EQ(Data()->child, child);
	flip->FreeRender();
	EXPECT_EQ(Data()->child, nullptr);
	EXPECT_EQ(hosttest::TestShaderCallsOf(child).initRenders, 1);
	EXPECT_EQ(hosttest::TestShaderCallsOf(child).freeRenders, 1);
	EXPECT_EQ(SampleAt(Vector(0.5)), Vector(0.0)) << "black after the render";
	flip->FreeRender();
	EXPECT_EQ(hosttest::TestShaderCallsOf(child).freeRenders, 1) << "no child, nothing to end";
}

// The initial channel calls made since the last look, as "id type" of the flip's own calls (a
// call for another node reads "other"); the record is emptied.
std::vector<std::string> TakeInitialChannelCalls(const BaseShader* flip)
{
	// Reading the record and then clearing it means each check sees only the calls made since the
	// previous look.
	std::vector<std::string> calls;
	for (const hosttest::InitialChannelCall& call : hosttest::InitialChannelCalls())
		calls.push_back(call.node == flip ? std::to_string(call.id) + " " + std::to_string(call.type) : "other");
	hosttest::ClearInitialChannelCalls();
	return calls;
}

TEST_F(Bmflip, MessagesReachTheChild)
{
	// The expected entries start with the link's id, 1000, followed by a blank.
	const std::string link = std::to_string(BMFLIP_SHADER) + " ";
	// Discards the calls recorded during SetUp.
	TakeInitialChannelCalls(flip);
	int payload = 0;
	EXPECT_TRUE(flip->Message(MSG_UPDATE, &payload));
	EXPECT_EQ(hosttest::MessageCount(child, MSG_UPDATE), 1);
	// A message sent without data is forwarded to the child as well.
	EXPECT_TRUE(flip->Message(4711));
	EXPECT_EQ(hosttest::MessageCount(child, 4711), 1);
	// Every message goes first through the host's handling of the link's initial channel.
	EXPECT_EQ(TakeInitialChannelCalls(flip), (std::vector<std::string>{link + std::to_string(MSG_UPDATE), link + "4711"}));

	// With a material linked, the message is still accepted but is not delivered to the material.
	Link(mat);
	TakeInitialChannelCalls(flip);
	EXPECT_TRUE(flip->Message(MSG_UPDATE));
	EXPECT_EQ(hosttest::MessageCount(mat, MSG_UPDATE), 0) << "a link to a material is no child";
	// With the link cleared, the child's count stays at the 1 from before. The initial channel is
	// still handled for the message.
	Link(nullptr);
	TakeInitialChannelCalls(flip);
	EXPECT_TRUE(flip->Message(MSG_UPDATE));
	EXPECT_EQ(hosttest::MessageCount(child, MSG_UPDATE), 1);
	EXPECT_EQ(TakeInitialChannelCalls(flip), std::vector<std::string>{link + std::to_string(MSG_UPDATE)})
		<< "also without a child";
}

TEST_F(Bmflip, AShaderLinkedToItselfDoesNotRecurse)
{
	// Linked to itself, the shader gets the message only once instead of forwarding it to itself.
	// Its render start fails with UNKNOWNERROR, samples are black, and no child is kept.
	Link(flip);
	EXPECT_TRUE(flip->Message(MSG_UPDATE));
	EXPECT_EQ(hosttest::MessageCount(flip, MSG_UPDATE), 1);
	EXPECT_EQ(flip->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::UNKNOWNERROR);
	EXPECT_EQ(SampleAt(Vector(0.5)), Vector(0.0));
	flip->FreeRender();
	EXPECT_EQ(Data()->child, nullptr);
}

// The undo step records the material while flip U is on, and the flips are then switched off.
// After undoing, the shader is looked up in the material again. Sampling at u 0.25 gives 0.75, so
// the saved flip and the link to the UVW child both came back and work.
TEST_F(Bmflip, AnUndoneChangeLeavesAWorkingShader)
{
	SetFlips(true, false);
	doc->StartUndo();
	doc->AddUndo(UNDOTYPE::CHANGE, mat);
	doc->EndUndo();
	SetFlips(false, false);
	ASSERT_TRUE(doc->DoUndo());
	BaseShader* restored = mat->GetFirstShader();
	ASSERT_NE(restored, nullptr);
	ASSERT_EQ(restored->GetType(), ID_BITMAPTRANSFORM);
	EXPECT_EQ(restored->InitRender(InitRenderStruct(doc)), INITRENDERRESULT::OK);
	ChannelData cd;
	cd.p = Vector(0.25, 0.5, 0.0);
	EXPECT_EQ(restored->Sample(&cd), Vector(0.75, 0.5, 0.0));
	restored->FreeRender();
}

// ---- the description resource ----------------------------------------------------------------

TEST(BmflipDescription, ABrokenDescriptionIsRefusedWithItsFileAndLine)
{
	struct Case
	{
		const char* what;
		const char* file;  // under res/
		const char* from;
		const char* to;
		const char* expected;  // after "<file>:"
	};
	// Each case replaces the first occurrence of from with to in one res file of a copied plug-in
	// folder. Registration must then fail with a console line of the form path, colon, line number
	// and message.
	const Case cases[] = {
		{"unknown id", "description/Xbmflip.res", "BOOL BMFLIP_FLIPU", "BOOL BMFLIP_FLIPX", "10: unknown id BMFLIP_FLIPX"},
		{"unknown include", "description/Xbmflip.res", "INCLUDE Xbase;", "INCLUDE Xnothing;", "5: unknown description Xnothing"},
		{"an id twice", "description/Xbmflip.res", "BOOL BMFLIP_FLIPV", "BOOL BMFLIP_FLIPU", "11: parameter defined twice: BMFLIP_FLIPU"},
		{"another name", "description/Xbmflip.res", "CONTAINER Xbmflip", "CONTAINER Xother",
			"1: description Xother in the file of Xbmflip"},
		{"a header without a value", "description/Xbmflip.h", "BMFLIP_FLIPV = 1020", "BMFLIP_FLIPV =",
			"9: expected a value, found \"}\""},
		{"a string without its end", "strings_en-US/description/Xbmflip.str", "\"Flip V\";", "\"Flip V;",
			"8: unterminated string"},
	};
	for (const Case& c : cases)
	{
		// The guard and the folder copy last for one case only, so every case starts from an
		// unregistered host and an intact set of resources.
		hosttest::HostGuard guard;
		plugin::CopiedPluginFolder folder;
		const std::string path = folder.Path(std::string("res/") + c.file);
		std::string text = testutil::ReadFile(path);
		const std::size_t at = text.find(c.from);
		// The replaced text must still exist in the resource, otherwise the case would test an
		// unchanged file.
		ASSERT_NE(at, std::string::npos) << c.what;
		text.replace(at, std::string(c.from).size(), c.to);
		ASSERT_TRUE(testutil::WriteFile(path, text));

		EXPECT_FALSE(RegisterBitmapTransform()) << c.what;
		EXPECT_CONSOLE_LINE(path + ":" + c.expected);
		// A refused description leaves no plug-in behind, and allocating the shader gives null.
		EXPECT_EQ(FindPlugin(ID_BITMAPTRANSFORM, PLUGINTYPE::ANY), nullptr) << c.what;
		EXPECT_EQ(BaseShader::Alloc(ID_BITMAPTRANSFORM), nullptr) << c.what;
	}
}

TEST(BmflipDescription, WithoutItsDescriptionTheShaderIsNotRegistered)
{
	hosttest::HostGuard guard;
	plugin::CopiedPluginFolder folder;
	// Without the .res file, registration fails with a "cannot be read" line for that path, and no
	// shader is registered.
	folder.Remove("res/description/Xbmflip.res");
	EXPECT_FALSE(RegisterBitmapTransform());
	EXPECT_CONSOLE_LINE(folder.Path("res/description/Xbmflip.res") + ": cannot be read");
	EXPECT_TRUE(hosttest::RegisteredShaders().empty());
}
}  // namespace
