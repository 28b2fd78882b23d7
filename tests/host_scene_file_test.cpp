// The stand-in's scene files: LoadDocument and the harness's save and load, their round trip,
// links resolved within a file, the files that yield no document, and very wide and deep scenes.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "c4d.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
using testutil::HostTest;
using testutil::TempDir;
using HostSceneFileTest = HostTest;
using json = nlohmann::json;

BaseDocument* Load(const std::string& path, SCENEFILTER filter = SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS,
	std::string* error = nullptr)
{
	maxon::String reason;
	BaseDocument* doc = LoadDocument(Filename(path.c_str()), filter, nullptr, &reason);
	if (error != nullptr)
		*error = reason.GetUtf8();
	return doc;
}

// Everything the format holds: nesting, tags with links, a material with its shader, channels,
// two-level parameters, floats that need all their digits, odd names, render data with posts.
void FillRichScene(BaseDocument* doc)
{
	Material* mat = Material::Alloc();
	mat->SetName("Lumière \"sky\""_s);
	mat->SetChannelState(CHANNEL_LUMINANCE, true);
	mat->SetChannelState(CHANNEL_SPECULAR, false);
	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	shader->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, Filename("/sets/é/bg.jpg"));
	shader->GetDataInstance()->SetFloat(2011, 0.1 + 0.2);
	mat->InsertShader(shader);
	mat->GetDataInstance()->SetLink(8002, shader);
	mat->GetDataInstance()->SetInt32(500, 8);
	doc->InsertMaterial(mat);

	BaseObject* set = BaseObject::Alloc(Onull);
	set->SetName("sIBL_Set"_s);
	set->SetRelRot(Vector(-4.71238898038469, 0.0, 0.0));
	set->SetEditorMode(MODE_OFF);
	set->SetRenderMode(MODE_ON);
	doc->InsertObject(set, nullptr, nullptr);
	BaseObject* sky = BaseObject::Alloc(Osphere);
	sky->SetParameter(DescID(PRIM_SPHERE_RAD), GeData(5000.0), DESCFLAGS_SET::NONE);
	sky->SetParameter(DescID(DescLevel(12000), DescLevel(1000)), GeData("two levels"_s), DESCFLAGS_SET::NONE);
	sky->GetDataInstance()->SetVector(3000, Vector(1e300, -0.0, 1.0 / 3.0));
	sky->GetDataInstance()->SetInt64(3001, INT64_MIN);
	sky->GetDataInstance()->SetFloat(3002, INFINITY);
	TextureTag* texture = TextureTag::Alloc();
	texture->SetMaterial(mat);
	texture->SetParameter(DescID(TEXTURETAG_PROJECTION), GeData(TEXTURETAG_PROJECTION_SPHERICAL), DESCFLAGS_SET::NONE);
	sky->InsertTag(texture);
	sky->InsertTag(BaseTag::Alloc(Tphong), texture);
	doc->InsertObject(sky, set, nullptr);
	BaseObject* light = BaseObject::Alloc(Olight);
	light->SetName(""_s);
	light->SetRelPos(Vector(0.0, 353.5533905932737, 0.0));
	light->SetRelScale(Vector(100.0));
	light->SetDeformMode(false);
	light->SetAllBits(6);
	doc->InsertObject(light, set, sky);

	RenderData* rd = doc->GetActiveRenderData();
	rd->GetDataInstance()->SetInt32(RDATA_RENDERENGINE, 0);
	BaseVideoPost* gi = BaseVideoPost::Alloc(VPglobalillumination);
	gi->SetBit(BIT_VPDISABLED);
	rd->InsertVideoPost(gi);
}

// A scene file text of objects `count` wide under one null, or nested `count` deep.
std::string WideFile(int count)
{
	std::string text = R"({"objects":[{"type":5140,"name":"wide","children":[)";
	for (int i = 0; i < count; ++i)
		text += std::string(i > 0 ? "," : "") + R"({"type":5102,"name":"l)" + std::to_string(i) + R"("})";
	return text + "]}]}";
}

std::string DeepFile(int count)
{
	std::string text = R"({"objects":[)";
	for (int i = 0; i < count; ++i)
		text += R"({"type":5140,"name":"n)" + std::to_string(i) + R"(","children":[)";
	for (int i = 0; i < count; ++i)
		text += "]}";
	return text + "]}";
}
}  // namespace

TEST_F(HostSceneFileTest, ASavedSceneLoadsBackTheSame)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	const std::string saved = hosttest::SceneJson(GetActiveDocument());
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("rich.c4d")));

	const std::string file = testutil::ReadFile(dir.Path("rich.c4d"));
	EXPECT_EQ(file.back(), '\n');
	EXPECT_EQ(file.find("\"undo\""), std::string::npos);

	BaseDocument* loaded = Load(dir.Path("rich.c4d"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(hosttest::SceneJson(loaded), saved);
	// The loaded links lead to the loaded nodes.
	BaseMaterial* mat = loaded->GetFirstMaterial();
	EXPECT_EQ(mat->GetDataInstance()->GetLink(8002, loaded, Xbase), mat->GetFirstShader());
	BaseTag* tag = loaded->GetFirstObject()->GetDown()->GetFirstTag();
	EXPECT_EQ(static_cast<TextureTag*>(tag)->GetMaterial(), mat);
	EXPECT_EQ(mat->GetDataInstance()->GetContainerInstance(8002), nullptr);
	KillDocument(loaded);

	// As the active document, through the harness.
	ASSERT_TRUE(hosttest::LoadActiveScene(dir.Path("rich.c4d")));
	EXPECT_EQ(hosttest::SceneJson(GetActiveDocument()), saved);
}

TEST_F(HostSceneFileTest, TheFilterChoosesObjectsAndMaterials)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("scene")));

	BaseDocument* objects = Load(dir.Path("scene"), SCENEFILTER::OBJECTS);
	ASSERT_NE(objects, nullptr);
	EXPECT_EQ(objects->GetFirstMaterial(), nullptr);
	ASSERT_NE(objects->GetFirstObject(), nullptr);
	// The texture tag's material is not in the document: its link is empty.
	EXPECT_EQ(static_cast<TextureTag*>(objects->GetFirstObject()->GetDown()->GetFirstTag())->GetMaterial(), nullptr);
	EXPECT_NE(objects->GetActiveRenderData(), nullptr);
	KillDocument(objects);

	BaseDocument* materials = Load(dir.Path("scene"), SCENEFILTER::MATERIALS);
	ASSERT_NE(materials, nullptr);
	EXPECT_EQ(materials->GetFirstObject(), nullptr);
	EXPECT_NE(materials->GetFirstMaterial(), nullptr);
	KillDocument(materials);
}

TEST_F(HostSceneFileTest, LinksResolveByTypeAndNameWithinTheFile)
{
	TempDir dir;
	const std::string path = dir.Write("links.c4d",
		R"({"objects":[{"type":5105,"name":"sky","tags":[)"
		R"({"type":5616,"name":"","params":{"id":0,"entries":[)"
		R"({"id":1010,"type":"Link","value":{"type":5703,"name":"m"}},)"
		R"({"id":1,"type":"Link","value":{"type":5140,"name":"m"}},)"
		R"({"id":2,"type":"Link","value":{"type":5703,"name":"absent"}},)"
		R"({"id":3,"type":"Link","value":null}]}}]}],)"
		R"("materials":[{"type":5703,"name":"m","params":{"id":0,"entries":[{"id":1,"type":"Int32","value":1}]}},)"
		R"({"type":5703,"name":"m"}],"renderData":null})");
	BaseDocument* doc = Load(path);
	ASSERT_NE(doc, nullptr);
	const BaseContainer* tag = doc->GetFirstObject()->GetFirstTag()->GetDataInstance();
	BaseList2D* linked = tag->GetLink(1010, doc);
	ASSERT_NE(linked, nullptr);
	EXPECT_EQ(linked, doc->GetFirstMaterial());  // the first material of that name
	EXPECT_EQ(linked->GetDataInstance()->GetInt32(1), 1);
	EXPECT_EQ(tag->GetLink(1, doc), nullptr);  // no null of that name
	EXPECT_EQ(tag->GetLink(2, doc), nullptr);
	EXPECT_EQ(tag->GetLink(3, doc), nullptr);
	EXPECT_EQ(tag->GetData(3).GetType(), DA_ALIASLINK);
	EXPECT_EQ(doc->GetActiveRenderData(), nullptr);
	KillDocument(doc);
}

TEST_F(HostSceneFileTest, AMinimalFileFillsInTheDefaults)
{
	TempDir dir;
	BaseDocument* doc = Load(dir.Write("minimal.json", R"({"objects":[{"type":5140,"name":"a"}],"undo":7})"));
	ASSERT_NE(doc, nullptr);
	EXPECT_EQ(hosttest::SceneJson(doc),
		R"({"objects":[{"type":5140,"name":"a","params":{"id":0,"entries":[]},"children":[],"tags":[],)"
		R"("pos":[0.0,0.0,0.0],"rot":[0.0,0.0,0.0],"scale":[1.0,1.0,1.0],"editorMode":2,"renderMode":2,)"
		R"("enabled":true,"bits":0}],"materials":[],"renderData":{"type":5161,"name":"","params":)"
		R"({"id":0,"entries":[]},"bits":0,"videoPosts":[]},"undo":[],"events":0})");
	KillDocument(doc);
}

TEST_F(HostSceneFileTest, FilesThatAreNoSceneYieldNoDocument)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("good.c4d")));
	const std::string good = testutil::ReadFile(dir.Path("good.c4d"));
	const std::string fifo = dir.Path("fifo.c4d");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	dir.MakeDir("folder.c4d");

	struct Row
	{
		const char* what;
		std::string path;
	};
	const std::vector<Row> rows = {
		{"a missing file", dir.Path("absent.c4d")},
		{"an empty path", ""},
		{"a folder", dir.Path("folder.c4d")},
		{"a pipe", fifo},
		{"a device", "/dev/zero"},
		{"an empty file", dir.Write("empty.c4d", "")},
		{"a real binary scene file", dir.Write("real.c4d", std::string("QC4DC4D6\0\0\0\x01\xff\xfe", 14))},
		{"garbage", dir.Write("garbage.c4d", "sky = blue\n")},
		{"a cut-off file", dir.Write("cut.c4d", good.substr(0, good.size() / 2))},
		{"a JSON array", dir.Write("array.c4d", "[]")},
		{"no objects", dir.Write("noobjects.c4d", R"({"materials":[]})")},
		{"objects not a list", dir.Write("objectsmap.c4d", R"({"objects":{}})")},
		{"a node without type", dir.Write("notype.c4d", R"({"objects":[{"name":"a"}]})")},
		{"a node without name", dir.Write("noname.c4d", R"({"objects":[{"type":5140}]})")},
		{"a type as text", dir.Write("typetext.c4d", R"({"objects":[{"type":"5140","name":"a"}]})")},
		{"a type out of range", dir.Write("typerange.c4d", R"({"objects":[{"type":99999999999,"name":"a"}]})")},
		{"an unknown type", dir.Write("unknown.c4d", R"({"objects":[{"type":99999,"name":"a"}]})")},
		{"a tag among the objects", dir.Write("tagobject.c4d", R"({"objects":[{"type":5616,"name":"a"}]})")},
		{"an unknown tag deep down", dir.Write("deeptag.c4d",
			R"({"objects":[{"type":5140,"name":"a","children":[{"type":5140,"name":"b","tags":[{"type":1,"name":""}]}]}]})")},
		{"children not a list", dir.Write("children.c4d", R"({"objects":[{"type":5140,"name":"a","children":5}]})")},
		{"a short vector", dir.Write("vector.c4d", R"({"objects":[{"type":5140,"name":"a","pos":[1,2]}]})")},
		{"a huge number", dir.Write("huge.c4d", R"({"objects":[{"type":5140,"name":"a","pos":[1e999,0,0]}]})")},
		{"enabled as a number", dir.Write("enabled.c4d", R"({"objects":[{"type":5140,"name":"a","enabled":1}]})")},
		{"a bad channel", dir.Write("channel.c4d", R"({"objects":[],"materials":[{"type":5703,"name":"m","channels":{"x":true}}]})")},
		{"a bad parameter type", dir.Write("paramtype.c4d",
			R"({"objects":[{"type":5140,"name":"a","params":{"id":0,"entries":[{"id":1,"type":"Pointer","value":0}]}}]})")},
		{"a link without name", dir.Write("link.c4d",
			R"({"objects":[{"type":5140,"name":"a","params":{"id":0,"entries":[{"id":1,"type":"Link","value":{"type":5140}}]}}]})")},
		{"render data of another type", dir.Write("rd.c4d", R"({"objects":[],"renderData":{"type":5140,"name":""}})")},
		{"absurd nesting", dir.Write("nesting.c4d", std::string(2000001, '[') + std::string(2000001, ']'))},
		{"a file larger than the stand-in reads", dir.Write("large.c4d", std::string(33u << 20, ' ') + "{\"objects\":[]}")},
	};
	const long long nodes = hosttest::LiveNodeCount();
	for (const Row& row : rows)
	{
		std::string error;
		BaseDocument* doc = Load(row.path, SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, &error);
		EXPECT_EQ(doc, nullptr) << row.what;
		EXPECT_FALSE(error.empty()) << row.what;
		KillDocument(doc);
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes) << row.what;
	}
	std::string error;
	EXPECT_FALSE(hosttest::LoadActiveScene(dir.Path("garbage.c4d"), &error));
	EXPECT_EQ(error, "not a scene file (not JSON)");
	EXPECT_NE(GetActiveDocument()->GetFirstObject(), nullptr);  // the active document stays

	hosttest::FailNext(hosttest::FaultKind::Document);
	EXPECT_EQ(Load(dir.Path("good.c4d")), nullptr);
	BaseDocument* doc = Load(dir.Path("good.c4d"));
	EXPECT_NE(doc, nullptr);
	KillDocument(doc);
}

TEST_F(HostSceneFileTest, SavingWhereNoFileCanBeWrittenFails)
{
	TempDir dir;
	std::string error;
	EXPECT_FALSE(hosttest::SaveScene(GetActiveDocument(), dir.Path("missing/folder/scene.c4d"), &error));
	EXPECT_THAT(error, testing::HasSubstr("cannot write"));
	EXPECT_FALSE(hosttest::SaveScene(nullptr, dir.Path("scene.c4d"), &error));
}

TEST_F(HostSceneFileTest, AHundredThousandObjectsWideOrDeepLoadDumpAndFree)
{
	constexpr int kCount = 100000;
	TempDir dir;
	const long long nodes = hosttest::LiveNodeCount();

	BaseDocument* wide = Load(dir.Write("wide.c4d", WideFile(kCount)));
	ASSERT_NE(wide, nullptr);
	int children = 0;
	for (BaseObject* op = wide->GetFirstObject()->GetDown(); op != nullptr; op = op->GetNext())
		++children;
	EXPECT_EQ(children, kCount);
	EXPECT_EQ(wide->SearchObject("l99999"_s), wide->GetFirstObject()->GetDownLast());
	EXPECT_GT(hosttest::SceneJson(wide).size(), 100u * kCount);
	KillDocument(wide);

	// Loaded, saved and loaded again, a deep scene keeps its depth.
	const auto depthOf = [](BaseDocument* doc) {
		int depth = 0;
		BaseObject* op = doc->GetFirstObject();
		for (; op->GetDown() != nullptr; op = op->GetDown())
			++depth;
		EXPECT_EQ(op->GetName(), "n99999"_s);
		EXPECT_EQ(doc->SearchObject("n99999"_s), op);
		return depth;
	};
	BaseDocument* deep = Load(dir.Write("deep.c4d", DeepFile(kCount)));
	ASSERT_NE(deep, nullptr);
	EXPECT_EQ(depthOf(deep), kCount - 1);
	ASSERT_TRUE(hosttest::SaveScene(deep, dir.Path("deep-again.c4d")));
	KillDocument(deep);
	BaseDocument* again = Load(dir.Path("deep-again.c4d"));
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(depthOf(again), kCount - 1);
	KillDocument(again);
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes);
}
