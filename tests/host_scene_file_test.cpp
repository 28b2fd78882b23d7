// The stand-in's scene files: LoadDocument and the harness's save and load, their round trip,
// links resolved within a file (by their "at", or by type and name), the compact file, the files
// that yield no document and their reasons, saves that fail and leave the old file as it was, and
// very wide and deep scenes.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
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

// before, a NUL, after: the String's decoding of bytes drops a NUL, so it goes in as a character.
maxon::String WithNul(maxon::String before, const maxon::String& after)
{
	before += U'\0';
	before += after;
	return before;
}

// Everything the format holds: nesting, tags with links, a material with its shader, channels,
// two-level parameters, floats that need all their digits, odd names and texts (a NUL in them,
// also beside a file name's byte that is not UTF-8), render data with posts.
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
	sky->SetRelPos(Vector(-0.0, 0.0, 0.0));  // not the default that a file leaves out
	sky->SetParameter(DescID(PRIM_SPHERE_RAD), GeData(5000.0), DESCFLAGS_SET::NONE);
	sky->SetParameter(DescID(DescLevel(12000), DescLevel(1000)), GeData("two levels"_s), DESCFLAGS_SET::NONE);
	sky->GetDataInstance()->SetVector(3000, Vector(1e300, -0.0, 1.0 / 3.0));
	sky->GetDataInstance()->SetInt64(3001, INT64_MIN);
	sky->GetDataInstance()->SetFloat(3002, INFINITY);
	TextureTag* texture = TextureTag::Alloc();
	texture->SetMaterial(mat);
	texture->SetParameter(DescID(TEXTURETAG_PROJECTION), GeData(TEXTURETAG_PROJECTION_SPHERICAL), DESCFLAGS_SET::NONE);
	sky->GetDataInstance()->SetString(3003, WithNul("nul"_s, "inside"_s));
	sky->GetDataInstance()->SetString(3004, WithNul(maxon::String::FromSystemBytes("caf\xE9", 4), "x"_s));
	sky->InsertTag(texture);
	BaseTag* phong = BaseTag::Alloc(Tphong);
	phong->SetName(WithNul("nul"_s, "inside"_s));
	sky->InsertTag(phong, texture);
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

// Files that yield no document, each with the reason LoadDocument gives; written into dir, beside
// a good scene file's text, a FIFO and a folder "folder.c4d".
struct RefusedFile
{
	const char* what;
	std::string path;
	std::string reason;
};

std::vector<RefusedFile> RefusedFiles(const TempDir& dir, const std::string& good, const std::string& fifo)
{
	const std::string nul(1, '\0');
	// A node of the file with one key's value; a link in a tag's container.
	const auto node = [](const std::string& keys) { return R"({"objects":[{"type":5140,"name":"a")" + keys + "}]}"; };
	const auto link = [](const std::string& value) {
		return R"({"objects":[{"type":5168,"name":"o","tags":[{"type":5616,"name":"","params":{"id":0,"entries":[)"
			   R"({"id":1010,"type":"Link","value":)" + value + R"(}]}}]}],"materials":[{"type":5703,"name":"m"}]})";
	};
	return {
		{"a missing file", dir.Path("absent.c4d"), "no such file"},
		{"an empty path", "", "no such file"},
		{"a folder", dir.Path("folder.c4d"), "a folder, not a scene file"},
		{"a pipe", fifo, "not a regular file"},
		{"a device", "/dev/zero", "not a regular file"},
		// Where the system finds no file for another reason than its absence, it says which.
		{"a link that leads to itself", dir.Path("loop.c4d"), "Too many levels of symbolic links"},
		{"a path through a file", dir.Path("empty.c4d/a.c4d"), "Not a directory"},
		// Broken JSON: where the parser stopped; a column counts characters ("è" is two bytes).
		{"an empty file", dir.Write("empty.c4d", ""), "not a scene file (not JSON: line 1, column 1)"},
		{"a real binary scene file", dir.Write("real.c4d", std::string("QC4DC4D6\0\0\0\x01\xff\xfe", 14)),
			"not a scene file (not JSON: line 1, column 1)"},
		{"garbage", dir.Write("garbage.c4d", "sky = blue\n"), "not a scene file (not JSON: line 1, column 1)"},
		{"a file cut off in its first name", dir.Write("cut.c4d", good.substr(0, good.find("sIBL_Set"))),
			"not a scene file (not JSON: line 1, column " + std::to_string(good.find("sIBL_Set") + 1) + ")"},
		{"a missing comma", dir.Write("comma.c4d", "{\n \"objects\": [\n  {\"name\": \"Lumière\", \"type\": 5140 \"tags\": []}\n ]\n}\n"),
			"not a scene file (not JSON: line 3, column 41)"},
		{"a NUL after the scene", dir.Write("nulafter.c4d", good + nul + " not json {{{"),
			"not a scene file (not JSON: line 2, column 1)"},
		{"a NUL in a name", dir.Write("nulname.c4d", R"({"objects":[{"type":5140,"name":"a)" + nul + R"(b"}]})"),
			"not a scene file (not JSON: line 1, column 35)"},
		{"a NUL between members", dir.Write("nulbetween.c4d", R"({"objects":[])" + nul + R"(,"materials":[]})"),
			"not a scene file (not JSON: line 1, column 14)"},
		{"a JSON array", dir.Write("array.c4d", "[]"), "not a scene file (not a JSON object)"},
		{"no objects", dir.Write("noobjects.c4d", R"({"materials":[]})"), R"(not a scene file (no "objects" list))"},
		{"objects not a list", dir.Write("objectsmap.c4d", R"({"objects":{}})"), R"(not a scene file (no "objects" list))"},
		{"materials not a list", dir.Write("materialsmap.c4d", R"({"objects":[],"materials":5})"), R"("materials" is not a list)"},
		// null is no member's empty value; "renderData" alone takes it, for a document without render data.
		{"null objects", dir.Write("objectsnull.c4d", R"({"objects":null})"), R"(not a scene file (no "objects" list))"},
		{"null materials", dir.Write("materialsnull.c4d", R"({"objects":[],"materials":null})"), R"("materials" is not a list)"},
		{"null children", dir.Write("childrennull.c4d", node(R"(,"children":null)")), R"("children" is not a list (in /objects/0))"},
		{"null video posts", dir.Write("videopostsnull.c4d", R"({"objects":[],"renderData":{"type":5161,"name":"","videoPosts":null}})"),
			R"("videoPosts" is not a list (in /renderData))"},
		{"null params", dir.Write("paramsnull.c4d", node(R"(,"params":null)")),
			R"("params" is not of a container's shape: bad container (in /objects/0))"},
		{"a null position", dir.Write("posnull.c4d", node(R"(,"pos":null)")), R"("pos" is not a list of three numbers (in /objects/0))"},
		{"a node not an object", dir.Write("nodetext.c4d", R"({"objects":[{"type":5140,"name":"a","children":["b"]}]})"),
			"a node is not a JSON object (in /objects/0/children/0)"},
		{"a node without type", dir.Write("notype.c4d", R"({"objects":[{"name":"a"}]})"), R"(a node has no "type" (in /objects/0))"},
		{"a node without name", dir.Write("noname.c4d", R"({"objects":[{"type":5140}]})"), R"(a node has no "name" (in /objects/0))"},
		{"a type as text", dir.Write("typetext.c4d", R"({"objects":[{"type":"5140","name":"a"}]})"),
			R"(a node's "type" is not a whole number (in /objects/0))"},
		{"a type out of range", dir.Write("typerange.c4d", R"({"objects":[{"type":99999999999,"name":"a"}]})"),
			R"(a node's "type" is out of range: 99999999999 (in /objects/0))"},
		{"a name as a number", dir.Write("namenumber.c4d", R"({"objects":[{"type":5140,"name":1}]})"),
			R"(a node's "name" is not text (in /objects/0))"},
		{"an unknown type", dir.Write("unknown.c4d", R"({"objects":[{"type":99999,"name":"a"}]})"),
			"node type 99999 is not registered (in /objects/0)"},
		{"a shader type not registered", dir.Write("shadertype.c4d",
			R"({"objects":[],"materials":[{"type":5703,"name":"m"},{"type":5703,"name":"flip","shaders":[{"type":1025517,"name":""}]}]})"),
			"node type 1025517 is not registered (in /materials/1/shaders/0)"},
		{"a tag among the objects", dir.Write("tagobject.c4d", R"({"objects":[{"type":5616,"name":"a"}]})"),
			"node type 5616 is a tag, not an object (in /objects/0)"},
		{"an unknown tag deep down", dir.Write("deeptag.c4d",
			R"({"objects":[{"type":5140,"name":"a","children":[{"type":5140,"name":"b","tags":[{"type":1,"name":""}]}]}]})"),
			"node type 1 is not registered (in /objects/0/children/0/tags/0)"},
		{"children not a list", dir.Write("children.c4d", node(R"(,"children":5)")), R"("children" is not a list (in /objects/0))"},
		{"a short vector", dir.Write("vector.c4d", node(R"(,"pos":[1,2])")), R"("pos" is not a list of three numbers (in /objects/0))"},
		{"a vector of text", dir.Write("vectortext.c4d", node(R"(,"scale":[1,"x",2])")),
			R"("scale" is not a list of three numbers (in /objects/0))"},
		{"a huge number", dir.Write("huge.c4d", node(R"(,"pos":[1e999,0,0])")), "number 1e999 is out of range"},
		{"a number out of range", dir.Write("outofrange.c4d", R"({"objects":[],"materials":[],"renderData":{"type":5161,)"
			R"("name":"","params":{"id":0,"entries":[{"id":1,"type":"Float","value":-1e400}]}}})"), "number -1e400 is out of range"},
		{"enabled as a number", dir.Write("enabled.c4d", node(R"(,"enabled":1)")), R"("enabled" is not true or false (in /objects/0))"},
		{"a mode as text", dir.Write("mode.c4d", node(R"(,"editorMode":"on")")), R"("editorMode" is not a whole number (in /objects/0))"},
		{"bits out of range", dir.Write("bits.c4d", node(R"(,"bits":4294967296)")), R"("bits" is out of range: 4294967296 (in /objects/0))"},
		{"a bad channel", dir.Write("channel.c4d", R"({"objects":[],"materials":[{"type":5703,"name":"m","channels":{"x":true}}]})"),
			R"(channel "x" is not a channel number (in /materials/0))"},
		{"a channel of a number", dir.Write("channelnumber.c4d", R"({"objects":[],"materials":[{"type":5703,"name":"m","channels":{"1":1}}]})"),
			"channel 1 is not true or false (in /materials/0)"},
		{"a bad parameter type", dir.Write("paramtype.c4d",
			node(R"(,"params":{"id":0,"entries":[{"id":1,"type":"Pointer","value":0}]})")),
			R"("params" is not of a container's shape: bad type (in /objects/0))"},
		{"a link without name", dir.Write("link.c4d", link(R"({"type":5703})")), R"(a link has no "name" (in /objects/0/tags/0))"},
		{"a link of text", dir.Write("linktext.c4d", link(R"("m")")), "a link is neither a JSON object nor null (in /objects/0/tags/0)"},
		{"an at that names no node", dir.Write("atnone.c4d", link(R"({"type":5703,"name":"m","at":"/materials/1"})")),
			R"(a link's "at" names no node: "/materials/1" (in /objects/0/tags/0))"},
		{"an at that names a list", dir.Write("atlist.c4d", link(R"({"type":5703,"name":"m","at":"/materials"})")),
			R"(a link's "at" names no node: "/materials" (in /objects/0/tags/0))"},
		{"an at that names a container", dir.Write("atparams.c4d", link(R"({"type":5616,"name":"","at":"/objects/0/tags/0/params"})")),
			R"(a link's "at" names no node: "/objects/0/tags/0/params" (in /objects/0/tags/0))"},
		{"an at that is no pointer", dir.Write("atpointer.c4d", link(R"({"type":5703,"name":"m","at":"materials/0"})")),
			R"(a link's "at" names no node: "materials/0" (in /objects/0/tags/0))"},
		{"an at into materials the file has none of",
			dir.Write("atnomaterials.c4d", R"({"objects":[{"type":5168,"name":"o","tags":[{"type":5616,"name":"","params":)"
				R"({"id":0,"entries":[{"id":1010,"type":"Link","value":{"type":5703,"name":"m","at":"/materials/0"}}]}}]}]})"),
			R"(a link's "at" names no node: "/materials/0" (in /objects/0/tags/0))"},
		{"an at with a leading zero", dir.Write("atzero.c4d", link(R"({"type":5703,"name":"m","at":"/materials/00"})")),
			R"(a link's "at" names no node: "/materials/00" (in /objects/0/tags/0))"},
		{"an at as a number", dir.Write("atnumber.c4d", link(R"({"type":5703,"name":"m","at":0})")),
			R"(a link's "at" is not text (in /objects/0/tags/0))"},
		{"an at of another type", dir.Write("attype.c4d", link(R"({"type":5140,"name":"m","at":"/materials/0"})")),
			R"(a link's "at" names a node of type 5703, not 5140: "/materials/0" (in /objects/0/tags/0))"},
		{"render data of another type", dir.Write("rd.c4d", R"({"objects":[],"renderData":{"type":5140,"name":""}})"),
			"node type 5140 is an object, not render data (in /renderData)"},
		// A graph's value is refused with the value shown: past the graph's nesting limit, before that.
		{"a graph's value nested 60,000 deep", dir.Write("deepvalue.c4d",
			R"({"objects":[],"materials":[{"type":5703,"name":"m","graphs":{"space":{"nodes":[{"id":"a","asset":"b",)"
			R"("inputs":[{"id":"p","value":{"type":"Int32","value":)" + std::string(60000, '[') + std::string(60000, ']') +
			R"(}}],"outputs":[]}],"wires":[]}}}]})"),
			"a node graph is refused: the graph nests deeper than 100 JSON levels (in /materials/0)"},
		{"absurd nesting", dir.Write("nesting.c4d", std::string(2000001, '[') + std::string(2000001, ']')),
			"nested deeper than the stand-in reads"},
		{"a file larger than the stand-in reads", dir.Write("large.c4d", std::string(33u << 20, ' ') + "{\"objects\":[]}"),
			"larger than the stand-in reads (32 MiB)"},
	};
}

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder)
{
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

mode_t ModeOf(const std::string& path)
{
	struct stat st{};
	return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// SaveScene in a child process that prepare has set up first (prepare returns why it could not,
// or nothing); what the save said ("saved" or the reason).
std::string SaveInChild(BaseDocument* doc, const std::string& path, const std::function<std::string()>& prepare)
{
	int pipeEnds[2];
	if (::pipe(pipeEnds) != 0)
		return "no pipe";
	const pid_t child = ::fork();
	if (child == 0)
	{
		::close(pipeEnds[0]);
		std::string error = prepare();
		if (error.empty() && hosttest::SaveScene(doc, path, &error))
			error = "saved";
		const ssize_t written = ::write(pipeEnds[1], error.data(), error.size());
		::_exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
	}
	::close(pipeEnds[1]);
	std::string said;
	char buffer[512];
	for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
		said.append(buffer, static_cast<std::size_t>(n));
	::close(pipeEnds[0]);
	int status = 0;
	if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return "the child failed";
	return said;
}

// SaveScene where files may not grow beyond limit bytes, as a full disk stops a writer.
std::string SaveWithFileSizeLimit(BaseDocument* doc, const std::string& path, rlim_t limit)
{
	return SaveInChild(doc, path, [limit] {
		std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
		rlimit size{};
		::getrlimit(RLIMIT_FSIZE, &size);
		size.rlim_cur = limit;
		return ::setrlimit(RLIMIT_FSIZE, &size) == 0 ? std::string() : std::string("no limit");
	});
}

// SaveScene as a user who is not the superuser (who may write any file): run as root, the save
// runs as nobody.
std::string SaveAsAPlainUser(BaseDocument* doc, const std::string& path)
{
	return SaveInChild(doc, path, [] {
		constexpr uid_t kNobody = 65534;
		if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
			return std::string("cannot become nobody");
		return std::string();
	});
}

// A device to try saves on. The tests run as root in CI, where a save that wrongly went through
// would replace the device it was given: so the device is a node of the test's own in dir, made
// as the null device is. Where no node can be made (not root, or no right to make devices) it is
// the machine's own null device, and every save of the test then runs as a plain user, whom the
// system does not let replace anything in /dev.
struct NullDevice
{
	explicit NullDevice(const TempDir& dir)
	{
		const std::string own = dir.Path("device.c4d");
		if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
		{
			path = own;
			return;
		}
		path = "/dev/null";
		plainUser = true;
		// The plain user must reach the test's files.
		EXPECT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
	}

	// What SaveScene said: "saved", or the reason.
	std::string Save(BaseDocument* doc, const std::string& target) const
	{
		if (plainUser)
			return SaveAsAPlainUser(doc, target);
		std::string error;
		return hosttest::SaveScene(doc, target, &error) ? "saved" : error;
	}

	bool Intact() const
	{
		struct stat st{};
		return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
	}

	std::string path;
	bool plainUser = false;
};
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
	EXPECT_THAT(file, testing::HasSubstr(R"("name":"nul\u0000inside")"));
	EXPECT_THAT(file, testing::HasSubstr(R"("value":"nul\u0000inside")"));
	EXPECT_THAT(file, testing::HasSubstr(R"("bytes":"636166e90078")"));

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

TEST_F(HostSceneFileTest, LinksWithAtReachTheNodeInTheirPlace)
{
	TempDir dir;
	// Two materials named "m", each with a shader named ""; links to the second ones, to an object
	// down the tree and to a video post. "at" wins over the name, which only readers see.
	const std::string path = dir.Write("at.c4d",
		R"({"objects":[{"type":5140,"name":"top","children":[{"type":5168,"name":"card","tags":[)"
		R"({"type":5616,"name":"","params":{"id":0,"entries":[)"
		R"({"id":1010,"type":"Link","value":{"type":5703,"name":"m","at":"/materials/1"}},)"
		R"({"id":1,"type":"Link","value":{"type":5168,"name":"other name","at":"/objects/0/children/0"}},)"
		R"({"id":2,"type":"Link","value":{"type":1021096,"name":"","at":"/renderData/videoPosts/1"}},)"
		R"({"id":3,"type":"Link","value":{"type":5161,"name":"","at":"/renderData"}}]}}]}]}],)"
		R"("materials":[{"type":5703,"name":"m","shaders":[{"type":5833,"name":""}]},)"
		R"({"type":5703,"name":"m","params":{"id":0,"entries":[)"
		R"({"id":8000,"type":"Link","value":{"type":5833,"name":"","at":"/materials/1/shaders/0"}},)"
		R"({"id":1,"type":"Link","value":{"type":5140,"name":"top","at":"/objects/0"}}]},)"
		R"("shaders":[{"type":5833,"name":""}]}],)"
		R"("renderData":{"type":5161,"name":"","videoPosts":[{"type":1021096,"name":""},{"type":1021096,"name":""}]}})");
	BaseDocument* doc = Load(path);
	ASSERT_NE(doc, nullptr);
	BaseMaterial* second = doc->GetFirstMaterial()->GetNext();
	BaseObject* card = doc->GetFirstObject()->GetDown();
	const BaseContainer* tag = card->GetFirstTag()->GetDataInstance();
	EXPECT_EQ(tag->GetLink(1010, doc), second);
	EXPECT_EQ(tag->GetLink(1, doc), card);
	EXPECT_EQ(tag->GetLink(2, doc), doc->GetActiveRenderData()->GetFirstVideoPost()->GetNext());
	EXPECT_EQ(tag->GetLink(3, doc), doc->GetActiveRenderData());
	EXPECT_EQ(second->GetDataInstance()->GetLink(8000, doc), second->GetFirstShader());
	// Saved, they keep their places; the dump shows them.
	const std::string dump = hosttest::SceneJson(doc);
	EXPECT_THAT(dump, testing::HasSubstr(R"({"id":1,"type":"Link","value":{"type":5168,"name":"card","at":"/objects/0/children/0"}})"));
	ASSERT_TRUE(hosttest::SaveScene(doc, dir.Path("again.c4d")));
	KillDocument(doc);
	BaseDocument* again = Load(dir.Path("again.c4d"));
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(hosttest::SceneJson(again), dump);
	KillDocument(again);

	// A link into a list that the filter leaves out is empty, as one to a node of no document.
	BaseDocument* objects = Load(path, SCENEFILTER::OBJECTS);
	ASSERT_NE(objects, nullptr);
	EXPECT_EQ(objects->GetFirstObject()->GetDown()->GetFirstTag()->GetDataInstance()->GetLink(1010, objects), nullptr);
	KillDocument(objects);
	BaseDocument* materials = Load(path, SCENEFILTER::MATERIALS);
	ASSERT_NE(materials, nullptr);
	EXPECT_EQ(materials->GetFirstMaterial()->GetNext()->GetDataInstance()->GetLink(1, materials), nullptr);
	KillDocument(materials);
}

TEST_F(HostSceneFileTest, ALinkOutsideTheDocumentHasNoAt)
{
	TempDir dir;
	BaseMaterial* inserted = BaseMaterial::Alloc(Mmaterial);
	inserted->SetName("in"_s);
	GetActiveDocument()->InsertMaterial(inserted);
	BaseMaterial* loose = BaseMaterial::Alloc(Mmaterial);
	loose->SetName("loose"_s);
	BaseDocument* other = BaseDocument::Alloc();
	BaseMaterial* elsewhere = BaseMaterial::Alloc(Mmaterial);
	elsewhere->SetName("elsewhere"_s);
	other->InsertMaterial(elsewhere);
	BaseContainer* data = inserted->GetDataInstance();
	data->SetLink(1, inserted);
	data->SetLink(2, loose);
	data->SetLink(3, elsewhere);
	const nlohmann::ordered_json entries =
		nlohmann::ordered_json::parse(hosttest::SceneJson(GetActiveDocument()))["materials"][0]["params"]["entries"];
	EXPECT_EQ(entries[0]["value"], nlohmann::ordered_json::parse(R"({"type":5703,"name":"in","at":"/materials/0"})"));
	EXPECT_EQ(entries[1]["value"], nlohmann::ordered_json::parse(R"({"type":5703,"name":"loose"})"));
	EXPECT_EQ(entries[2]["value"], nlohmann::ordered_json::parse(R"({"type":5703,"name":"elsewhere"})"));
	BaseMaterial::Free(loose);
	KillDocument(other);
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
	// Saved, it leaves out what a new node has anyway, as the file did.
	ASSERT_TRUE(hosttest::SaveScene(doc, dir.Path("saved.json")));
	EXPECT_EQ(testutil::ReadFile(dir.Path("saved.json")),
		R"({"objects":[{"type":5140,"name":"a"}],"materials":[],"renderData":{"type":5161,"name":""}})" "\n");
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
	ASSERT_EQ(::symlink("loop.c4d", dir.Path("loop.c4d").c_str()), 0);

	const std::vector<RefusedFile> rows = RefusedFiles(dir, good, fifo);
	const long long nodes = hosttest::LiveNodeCount();
	for (const RefusedFile& row : rows)
	{
		std::string error;
		BaseDocument* doc = Load(row.path, SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, &error);
		EXPECT_EQ(doc, nullptr) << row.what;
		EXPECT_EQ(error, row.reason) << row.what;
		KillDocument(doc);
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes) << row.what;
	}
	std::string error;
	EXPECT_FALSE(hosttest::LoadActiveScene(dir.Path("garbage.c4d"), &error));
	EXPECT_EQ(error, "not a scene file (not JSON: line 1, column 1)");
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
	const std::string fifo = dir.Path("fifo.c4d");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	const std::string folder = dir.MakeDir("folder.c4d");
	const NullDevice device(dir);
	ASSERT_EQ(::symlink(device.path.c_str(), dir.Path("device-link.c4d").c_str()), 0);
	ASSERT_EQ(::symlink("absent.c4d", dir.Path("dangling.c4d").c_str()), 0);
	ASSERT_EQ(::symlink("loop-b.c4d", dir.Path("loop-a.c4d").c_str()), 0);
	ASSERT_EQ(::symlink("loop-a.c4d", dir.Path("loop-b.c4d").c_str()), 0);
	// One link more than the system follows in a path (40) before a file.
	const std::string scene = dir.Write("scene.c4d", "a scene saved before\n");
	std::string chain = "scene.c4d";
	for (int link = 1; link <= 41; ++link)
	{
		const std::string next = "chain-" + std::to_string(link) + ".c4d";
		ASSERT_EQ(::symlink(chain.c_str(), dir.Path(next).c_str()), 0);
		chain = next;
	}
	const std::vector<std::string> before = Entries(dir.Path());
	struct Row
	{
		const char* what;
		std::string path;
		std::string reason;
		mode_t kind;  // what the target still is afterwards
	};
	// Nothing is opened where it is no regular file: a FIFO would wait for a reader for ever.
	const std::vector<Row> rows = {
		{"a missing folder", dir.Path("missing/folder/scene.c4d"), "No such file or directory", 0},
		{"a folder", folder, "a folder, not a file", S_IFDIR},
		{"a FIFO", fifo, "not a regular file", S_IFIFO},
		{"a device", device.path, "not a regular file", S_IFCHR},
		{"a link to a device", dir.Path("device-link.c4d"), "not a regular file", S_IFLNK},
		{"a link to nothing", dir.Path("dangling.c4d"), "a link that leads to no file", S_IFLNK},
		{"a link loop", dir.Path("loop-a.c4d"), "Too many levels of symbolic links", S_IFLNK},
		{"a chain of 41 links", dir.Path(chain), "Too many levels of symbolic links", S_IFLNK},
	};
	for (const Row& row : rows)
	{
		EXPECT_EQ(device.Save(GetActiveDocument(), row.path), "cannot write " + row.path + ": " + row.reason) << row.what;
		EXPECT_EQ(ModeOf(row.path) & S_IFMT, row.kind) << row.what;
	}
	EXPECT_TRUE(device.Intact()) << "the device is still the null device";
	EXPECT_EQ(testutil::ReadFile(scene), "a scene saved before\n");
	EXPECT_EQ(Entries(dir.Path()), before) << "no file is left behind";
	std::string error;
	EXPECT_FALSE(hosttest::SaveScene(nullptr, dir.Path("scene.c4d"), &error));
	EXPECT_EQ(error, "there is no document");
}

TEST_F(HostSceneFileTest, ASaveThatFailsLeavesTheOldFileAsItWas)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	const std::string old = "the scene saved before, which a failed save must not cut off\n";
	const std::string path = dir.Write("scene.c4d", old);
	EXPECT_EQ(SaveWithFileSizeLimit(GetActiveDocument(), path, 100), "cannot write " + path + ": File too large");
	EXPECT_EQ(testutil::ReadFile(path), old);
	EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"scene.c4d"}) << "the temporary file is removed";

	// With room enough, the same save replaces it.
	EXPECT_EQ(SaveWithFileSizeLimit(GetActiveDocument(), path, 1 << 20), "saved");
	BaseDocument* loaded = Load(path);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->GetFirstObject()->GetName(), "sIBL_Set"_s);
	KillDocument(loaded);
	EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"scene.c4d"});
}

TEST_F(HostSceneFileTest, ASaveKeepsTheReplacedFilesPermissionsAndFollowsLinks)
{
	TempDir dir;
	// A new file: 0666 less the umask.
	const mode_t umask = ::umask(027);
	const bool savedNew = hosttest::SaveScene(GetActiveDocument(), dir.Path("new.c4d"));
	::umask(umask);
	ASSERT_TRUE(savedNew);
	EXPECT_EQ(ModeOf(dir.Path("new.c4d")) & 07777, 0640u);

	// A file replaced keeps its permission bits.
	const std::string old = dir.Write("old.c4d", "old");
	ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), old));
	EXPECT_EQ(ModeOf(old) & 07777, 0604u);
	EXPECT_EQ(testutil::ReadFile(old), testutil::ReadFile(dir.Path("new.c4d")));

	// Through a link the file it leads to is replaced; the link stays.
	ASSERT_EQ(::symlink("old.c4d", dir.Path("link.c4d").c_str()), 0);
	FillRichScene(GetActiveDocument());
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("link.c4d")));
	EXPECT_TRUE(S_ISLNK(ModeOf(dir.Path("link.c4d"))));
	EXPECT_THAT(testutil::ReadFile(old), testing::HasSubstr("sIBL_Set"));
	EXPECT_EQ(ModeOf(old) & 07777, 0604u);
	EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"link.c4d", "new.c4d", "old.c4d"}));
}

// A file that already has a temporary file's name (".NAME.save-PID-N", N counting the saves of
// this process from 1; ctest runs each test in a process of its own) is someone else's: it is left
// alone, and the save takes another name, or fails when it finds none, the target then as it was.
// The first save here finds every name it tries taken; the second gets one past them.
TEST_F(HostSceneFileTest, AFileAtTheTemporaryNameIsLeftAlone)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	const std::string scene = hosttest::SceneJson(GetActiveDocument());
	const std::string old = "the scene saved before\n";
	const std::string target = dir.Write("scene.c4d", old);
	// Longer than the scene: a save that wrote into one of them would leave its tail behind.
	const std::string theirs(64 * 1024, 't');
	std::vector<std::string> entries{"scene.c4d"};
	for (int serial = 1; serial <= 150; ++serial)
		entries.push_back(".scene.c4d.save-" + std::to_string(::getpid()) + "-" + std::to_string(serial));
	for (std::size_t i = 1; i < entries.size(); ++i)
		dir.Write(entries[i], theirs);
	std::sort(entries.begin(), entries.end());
	for (const char* save : {"the first save", "the second save"})
	{
		std::string error;
		if (hosttest::SaveScene(GetActiveDocument(), target, &error))
		{
			BaseDocument* loaded = Load(target);
			EXPECT_EQ(loaded != nullptr ? hosttest::SceneJson(loaded) : "", scene) << save;
			KillDocument(loaded);
		}
		else
		{
			EXPECT_EQ(error, "cannot write " + target + ": File exists") << save;
			EXPECT_EQ(testutil::ReadFile(target), old) << save;
		}
		EXPECT_EQ(Entries(dir.Path()), entries) << save;
		for (const std::string& entry : entries)
		{
			if (entry == "scene.c4d")
				continue;
			EXPECT_EQ(testutil::ReadFile(dir.Path(entry)), theirs) << save << ": " << entry;
		}
	}
	EXPECT_NE(testutil::ReadFile(target), old) << "one of the saves found a name of its own";
}

// A link is read from the folder it sits in: a relative link leads from there, whatever the
// working folder, and the system's own limit of 40 links in a chain is followed to its end.
TEST_F(HostSceneFileTest, ASaveFollowsEachLinkFromItsOwnFolder)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	const std::string scene = hosttest::SceneJson(GetActiveDocument());
	const std::string target = dir.Write("files/target.c4d", "old");
	const std::string links = dir.MakeDir("links") + "/";
	ASSERT_EQ(::symlink("../files/target.c4d", (links + "relative.c4d").c_str()), 0);
	ASSERT_EQ(::symlink(target.c_str(), (links + "absolute.c4d").c_str()), 0);
	ASSERT_EQ(::symlink("links/relative.c4d", dir.Path("through-a-link.c4d").c_str()), 0);
	ASSERT_EQ(::symlink("../links/./../files/target.c4d", (links + "dots.c4d").c_str()), 0);
	std::string chain = "relative.c4d";
	for (int link = 2; link <= 40; ++link)
	{
		const std::string next = "chain-" + std::to_string(link) + ".c4d";
		ASSERT_EQ(::symlink(chain.c_str(), (links + next).c_str()), 0);
		chain = next;
	}
	const std::vector<std::string> linksBefore = Entries(links);
	const std::vector<std::string> rows = {links + "relative.c4d", links + "absolute.c4d", dir.Path("through-a-link.c4d"),
		links + "dots.c4d", links + chain};
	for (const std::string& row : rows)
	{
		testutil::WriteFile(target, "old");
		std::string error;
		EXPECT_TRUE(hosttest::SaveScene(GetActiveDocument(), row, &error)) << row << ": " << error;
		EXPECT_TRUE(S_ISLNK(ModeOf(row))) << row;
		BaseDocument* loaded = Load(target);
		EXPECT_EQ(loaded != nullptr ? hosttest::SceneJson(loaded) : "", scene) << row;
		KillDocument(loaded);
		EXPECT_EQ(Entries(dir.Path("files")), std::vector<std::string>{"target.c4d"}) << row;
		EXPECT_EQ(Entries(links), linksBefore) << row;
	}
}

// The temporary file beside the target has a name of its own: the target's name may be as long
// as the file system allows, and the target's path as long as a path may be.
TEST_F(HostSceneFileTest, EveryNameAndPathTheFileSystemTakesCanBeSavedTo)
{
	TempDir dir;
	FillRichScene(GetActiveDocument());
	const std::string scene = hosttest::SceneJson(GetActiveDocument());
	// Folders of long names down to where the target's path has the longest length a path may have.
	std::string deep = dir.Path();
	while (deep.size() + 256 < PATH_MAX - 1)
		deep += "/" + std::string(255, 'd');
	deep += "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'p');
	std::filesystem::create_directories(std::filesystem::path(deep).parent_path());
	const std::string names = dir.MakeDir("names") + "/";
	const std::vector<std::string> targets = {names + "n", names + std::string(241, 'n'), names + std::string(242, 'n'),
		names + std::string(255, 'n'), deep};
	for (const std::string& target : targets)
	{
		const std::string name = std::filesystem::path(target).filename().string();
		const std::string what = std::to_string(name.size()) + " bytes of name, " + std::to_string(target.size()) + " of path";
		for (const char* before : {"a new file", "a file replaced"})
		{
			std::string error;
			EXPECT_TRUE(hosttest::SaveScene(GetActiveDocument(), target, &error)) << what << ", " << before << ": " << error;
			BaseDocument* loaded = Load(target);
			EXPECT_NE(loaded, nullptr) << what << ", " << before;
			EXPECT_EQ(loaded != nullptr ? hosttest::SceneJson(loaded) : "", scene) << what << ", " << before;
			KillDocument(loaded);
			EXPECT_EQ(Entries(std::filesystem::path(target).parent_path().string()), std::vector<std::string>{name})
				<< what << ", " << before << ": only the target is left";
		}
		std::filesystem::remove(target);
	}
	// One byte more is no name the file system takes.
	const std::string tooLong = names + std::string(256, 'n');
	std::string error;
	EXPECT_FALSE(hosttest::SaveScene(GetActiveDocument(), tooLong, &error));
	EXPECT_EQ(error, "cannot write " + tooLong + ": File name too long");
}

TEST_F(HostSceneFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
	TempDir dir;
	// The folder lets anyone rename into it: only the file's own mode forbids the save.
	ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
	const std::string path = dir.Write("scene.c4d", "read only\n");
	ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
	EXPECT_EQ(SaveAsAPlainUser(GetActiveDocument(), path), "cannot write " + path + ": Permission denied");
	EXPECT_EQ(testutil::ReadFile(path), "read only\n");
	EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"scene.c4d"});
}

TEST_F(HostSceneFileTest, ASavePastTheReadersLimitsIsRefusedBeforeWriting)
{
	// Each object of a chain 20,000 deep links the deepest, by name: each link's "at" runs down the
	// whole chain, so the file would hold 20,000 pointers of some 220 kB.
	const auto links = [](const TempDir& dir) {
		constexpr int kDepth = 20000;
		std::string text = R"({"objects":[)";
		for (int i = 0; i < kDepth; ++i)
			text += R"({"type":5140,"name":"n)" + std::to_string(i) +
					R"(","params":{"id":0,"entries":[{"id":1,"type":"Link","value":{"type":5140,"name":"deepest"}}]},"children":[)";
		text += R"({"type":5140,"name":"deepest"})";
		for (int i = 0; i < kDepth; ++i)
			text += "]}";
		text += "]}";
		return Load(dir.Write("loaded.c4d", text));
	};
	// A chain of objects 499,999 deep nests its file 999,999 levels, within the reader's 1,000,000
	// (two levels an object, the node and its children): it is saved. One object more under the
	// deepest passes the limit.
	const auto chain = [](const TempDir& dir) {
		BaseDocument* doc = BaseDocument::Alloc();
		BaseObject* deepest = nullptr;
		for (int level = 0; level < 499999; ++level)
		{
			BaseObject* op = BaseObject::Alloc(Onull);
			doc->InsertObject(op, deepest, nullptr);
			deepest = op;
		}
		std::string error;
		EXPECT_TRUE(hosttest::SaveScene(doc, dir.Path("within.c4d"), &error)) << error;
		doc->InsertObject(BaseObject::Alloc(Onull), deepest, nullptr);
		return doc;
	};
	const struct
	{
		const char* what;
		std::function<BaseDocument*(const TempDir&)> make;
		std::string reason;
	} rows[] = {
		{"links of 220 kB", links, "the scene file would be larger than the stand-in reads (32 MiB)"},
		{"objects 500,000 deep", chain, "the scene file would be nested deeper than the stand-in reads"},
	};
	for (const auto& row : rows)
	{
		TempDir dir;
		BaseDocument* doc = row.make(dir);
		ASSERT_NE(doc, nullptr) << row.what;
		const std::string path = dir.Write("scene.c4d", "the scene saved before\n");
		const std::vector<std::string> entries = Entries(dir.Path());
		std::string error;
		EXPECT_FALSE(hosttest::SaveScene(doc, path, &error)) << row.what;
		EXPECT_EQ(error, "cannot write " + path + ": " + row.reason) << row.what;
		// Compared, not shown: a wrong save would show megabytes.
		EXPECT_TRUE(testutil::ReadFile(path) == "the scene saved before\n") << row.what;
		EXPECT_EQ(Entries(dir.Path()), entries) << row.what;
		KillDocument(doc);
	}
}

TEST_F(HostSceneFileTest, A170000NullSceneAndA100000DeepChainSaveAsTheyLoad)
{
	std::string nulls = R"({"objects":[)";
	for (int i = 0; i < 170000; ++i)
		nulls += std::string(i > 0 ? "," : "") + R"({"type":5140,"name":"n)" + std::to_string(i) + R"("})";
	nulls += "]}";
	const std::pair<const char*, std::string> scenes[] = {{"170,000 nulls", nulls}, {"a chain 100,000 deep", DeepFile(100000)}};
	TempDir dir;
	for (const auto& [what, text] : scenes)
	{
		SCOPED_TRACE(what);
		BaseDocument* doc = Load(dir.Write("loaded.c4d", text));
		ASSERT_NE(doc, nullptr);
		const std::string dump = hosttest::SceneJson(doc);
		std::string error;
		ASSERT_TRUE(hosttest::SaveScene(doc, dir.Path("saved.c4d"), &error)) << error;
		KillDocument(doc);
		// About the size of the file it came from: the file names the render data it did not.
		EXPECT_LE(testutil::ReadFile(dir.Path("saved.c4d")).size(), text.size() + 100);
		BaseDocument* again = Load(dir.Path("saved.c4d"), SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, &error);
		ASSERT_NE(again, nullptr) << error;
		EXPECT_TRUE(hosttest::SceneJson(again) == dump) << "the dump after the save differs";
		KillDocument(again);
	}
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
