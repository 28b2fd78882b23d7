// The stand-in's scene: the document tree and its ownership, node types, parameters, weak links,
// undo, the record of refreshes and messages, and the harness's hold on the active document.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "c4d.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
using testutil::HostTest;
using HostSceneTest = HostTest;
using json = nlohmann::json;

// Type id of an object kind the host refuses until a test registers it with RegisterNodeType; each
// test that registers it unregisters it again at its end, so the next test finds it refused.
constexpr Int32 kRedshiftLight = 1036751;

// Allocates, names and inserts with the given parent and predecessor; when the host refuses the
// type, it records a failure naming the object and returns nullptr without touching the document.
BaseObject* AddObject(BaseDocument* doc, Int32 type, const char* name, BaseObject* parent = nullptr,
	BaseObject* pred = nullptr)
{
	BaseObject* op = BaseObject::Alloc(type);
	EXPECT_NE(op, nullptr) << name;
	if (op == nullptr)
		return nullptr;
	op->SetName(name);
	doc->InsertObject(op, parent, pred);
	return op;
}

// With no predecessor the material goes to the top of the list, so a later AddMaterial ends up
// before earlier ones, as the search test shows.
Material* AddMaterial(BaseDocument* doc, const char* name)
{
	Material* mat = Material::Alloc();
	EXPECT_NE(mat, nullptr);
	mat->SetName(name);
	doc->InsertMaterial(mat);
	return mat;
}

// Follows only GetNext, so it lists one level of siblings from first and none of their children; a
// nullptr start gives an empty vector.
std::vector<std::string> Names(BaseObject* first)
{
	std::vector<std::string> names;
	for (BaseObject* op = first; op != nullptr; op = op->GetNext())
		names.push_back(op->GetName().GetUtf8());
	return names;
}

// The scene of the dump without the undo buffer and the event count.
json SceneOnly(BaseDocument* doc)
{
	// Dropping both keys lets two dumps be compared on their nodes alone, whatever undo groups or
	// refresh calls happened between them.
	json scene = json::parse(hosttest::SceneJson(doc));
	scene.erase("undo");
	scene.erase("events");
	return scene;
}

// A document with a bit of everything: a null with a light below it (parameters, a texture tag
// linked to a material), a material with a bitmap shader linked from it, a GI video post.
struct Scene
{
	// Default member initializers run in declaration order before the constructor body, so doc is
	// set before any add uses it and group exists before light goes below it; reordering these
	// fields would hand AddObject an unset pointer.
	BaseDocument* doc = GetActiveDocument();
	BaseObject* group = AddObject(doc, Onull, "group");
	BaseObject* light = AddObject(doc, Olight, "light", group);
	Material* material = AddMaterial(doc, "mat");
	// The shader and tag start in no node; the constructor body gives the shader to the material
	// with InsertShader and the tag to the light with InsertTag, and from then on those nodes free
	// them.
	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	TextureTag* tag = TextureTag::Alloc();

	Scene()
	{
		light->SetParameter(DescID(LIGHT_TYPE), GeData(LIGHT_TYPE_SPOT), DESCFLAGS_SET::NONE);
		light->SetParameter(DescID(LIGHT_BRIGHTNESS), GeData(0.75), DESCFLAGS_SET::NONE);
		// The tree dump prints this position as (0, 353.553, 0).
		light->SetRelPos(Vector(0.0, 353.5533905932737, 0.0));
		shader->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, Filename("/sets/a/bg.jpg"));
		material->InsertShader(shader);
		// The material links to the shader it owns; the undo test checks that this link still
		// resolves after undo puts the shader back.
		material->GetDataInstance()->SetLink(8000, shader);
		material->SetChannelState(CHANNEL_LUMINANCE, true);
		tag->SetMaterial(material);
		light->InsertTag(tag);
		BaseVideoPost* gi = BaseVideoPost::Alloc(VPglobalillumination);
		// The tree dump marks this post "(disabled)", and the undo test toggles the bit and
		// expects undo to restore it.
		gi->SetBit(BIT_VPDISABLED);
		doc->GetActiveRenderData()->InsertVideoPost(gi);
	}
};
}  // namespace

TEST_F(HostSceneTest, AfterResetTheActiveDocumentIsEmptyWithRenderSettings)
{
	ASSERT_NE(GetActiveDocument(), nullptr);
	// A reset document dumps as no objects or materials, one render data with an empty container
	// and no video posts, an empty undo buffer and zero events; the string is compared exactly, so
	// SceneJson's key order and spacing are checked too.
	EXPECT_EQ(hosttest::SceneJson(GetActiveDocument()),
		R"({"objects":[],"materials":[],"renderData":{"type":5161,"name":"","params":{"id":0,"entries":[]},)"
		R"("bits":0,"videoPosts":[]},"undo":[],"events":0})");
	EXPECT_EQ(GetActiveDocument()->GetActiveRenderData()->GetFirstVideoPost(), nullptr);
}

TEST_F(HostSceneTest, InsertionFollowsParentAndPredecessor)
{
	BaseDocument* doc = GetActiveDocument();
	// With no parent and no predecessor an object goes to the front, so b lands before a; under a,
	// c comes first, d follows c and e goes to the front, giving e, c, d.
	BaseObject* a = AddObject(doc, Onull, "a");
	BaseObject* b = AddObject(doc, Onull, "b");
	BaseObject* c = AddObject(doc, Onull, "c", a);
	BaseObject* d = AddObject(doc, Onull, "d", a, c);
	AddObject(doc, Onull, "e", a);
	// The predecessor decides where the object goes, whatever parent is given with it.
	AddObject(doc, Onull, "f", b, c);

	BaseDocument* other = BaseDocument::Alloc();
	ASSERT_NE(other, nullptr);
	BaseObject* stranger = AddObject(other, Onull, "stranger");
	// A predecessor of another document counts as none.
	AddObject(doc, Onull, "g", b, stranger);

	// f was placed after its predecessor c inside a, not under b, giving e, c, f, d; g's
	// predecessor belongs to other, so g counts as having none and goes to the front of b's empty
	// child list.
	EXPECT_EQ(Names(doc->GetFirstObject()), (std::vector<std::string>{"b", "a"}));
	EXPECT_EQ(Names(a->GetDown()), (std::vector<std::string>{"e", "c", "f", "d"}));
	EXPECT_EQ(Names(b->GetDown()), (std::vector<std::string>{"g"}));
	EXPECT_EQ(c->GetUp(), a);
	EXPECT_EQ(a->GetUp(), nullptr);
	EXPECT_EQ(a->GetDownLast(), d);
	EXPECT_EQ(d->GetPred()->GetName(), "f"_s);
	EXPECT_EQ(d->GetNext(), nullptr);
	EXPECT_EQ(d->GetDocument(), doc);
	EXPECT_EQ(stranger->GetDocument(), other);
	// KillDocument frees the document with its objects and sets the caller's pointer to nullptr.
	KillDocument(other);
	EXPECT_EQ(other, nullptr);
}

TEST_F(HostSceneTest, SearchFindsTheFirstInTheObjectManagersOrder)
{
	BaseDocument* doc = GetActiveDocument();
	BaseObject* x = AddObject(doc, Onull, "x");
	BaseObject* y = AddObject(doc, Onull, "y", x);
	BaseObject* deep = AddObject(doc, Olight, "target", y);
	AddObject(doc, Olight, "target", nullptr, x);
	// In depth-first order the tree reads x, y, the target under y, then the top-level target
	// after x; the search returns the first one met, the nested one.
	EXPECT_EQ(doc->SearchObject("target"_s), deep);
	// Name matching is case-sensitive, for objects and materials alike.
	EXPECT_EQ(doc->SearchObject("Target"_s), nullptr);
	EXPECT_EQ(doc->SearchObject("y"_s), y);

	Material* first = AddMaterial(doc, "m");
	// Trace: this unnamed material goes right after first; the second "m" then goes to the front,
	// giving second "m", first, unnamed, so the search returns the front one.
	doc->InsertMaterial(Material::Alloc(), first);
	AddMaterial(doc, "m");
	BaseMaterial* top = doc->GetFirstMaterial();
	EXPECT_EQ(doc->SearchMaterial("m"_s), top);
	EXPECT_NE(top, first);
	EXPECT_EQ(top->GetNext(), first);
	EXPECT_EQ(doc->SearchMaterial("M"_s), nullptr);
}

TEST_F(HostSceneTest, RemoveGivesTheNodeBackAndFreeEndsItWithAllItOwns)
{
	BaseDocument* doc = GetActiveDocument();
	// Six nodes follow: the parent, its child, three tags and one shader.
	const long long before = hosttest::LiveNodeCount();
	BaseObject* parent = AddObject(doc, Onull, "parent");
	AddObject(doc, Osphere, "child", parent);
	parent->InsertTag(BaseTag::Alloc(Tphong));
	parent->InsertTag(BaseTag::Alloc(Tcompositing));
	parent->InsertTag(BaseTag::Alloc(Tphong));
	parent->InsertShader(BaseShader::Alloc(Xbitmap));
	EXPECT_EQ(hosttest::LiveNodeCount(), before + 6);

	// The index counts only tags of the given type, so 1 frees the second phong tag and leaves the
	// first phong tag and the compositing tag in order.
	parent->KillTag(Tphong, 1);
	EXPECT_EQ(parent->GetFirstTag()->GetType(), Tphong);
	EXPECT_EQ(parent->GetFirstTag()->GetNext()->GetType(), Tcompositing);
	EXPECT_EQ(parent->GetFirstTag()->GetNext()->GetNext(), nullptr);
	// No texture tag exists, so nothing is freed and the count has dropped only by the phong tag,
	// to before + 5.
	parent->KillTag(Ttexture);  // none there
	EXPECT_EQ(hosttest::LiveNodeCount(), before + 5);

	// Remove detaches the parent with its whole subtree and frees nothing; the child then reports
	// no document, while the tag still points to its object.
	parent->Remove();
	EXPECT_EQ(doc->GetFirstObject(), nullptr);
	EXPECT_EQ(parent->GetDocument(), nullptr);
	EXPECT_EQ(parent->GetDown()->GetDocument(), nullptr);
	EXPECT_EQ(parent->GetFirstTag()->GetObject(), parent);
	// Free takes the pointer by reference, frees the parent with its child, tags and shader, and
	// sets the pointer to nullptr, so the live count returns to before.
	BaseObject::Free(parent);
	EXPECT_EQ(parent, nullptr);
	EXPECT_EQ(hosttest::LiveNodeCount(), before);
	BaseObject::Free(parent);  // nullptr: nothing
}

TEST_F(HostSceneTest, OwnershipBreachesStopTheHost)
{
	// The threadsafe style reruns the test binary for each death check, so each fatal call happens
	// in a child process and op, shader and inner stay unchanged in this one.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	BaseDocument* doc = GetActiveDocument();
	BaseObject* op = AddObject(doc, Onull, "inserted");
	// Inserting an object that already has a document, or freeing one still in a document, stops
	// the host with a message containing the given text.
	EXPECT_DEATH(doc->InsertObject(op, nullptr, nullptr), "inserted again");
	EXPECT_DEATH(BaseObject::Free(op), "freed");
	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	BaseShader* inner = BaseShader::Alloc(Xbitmap);
	shader->InsertShader(inner);
	// Making a shader its own ancestor, directly or through inner, stops the host the same way.
	EXPECT_DEATH(inner->InsertShader(shader), "below itself");
	EXPECT_DEATH(shader->InsertShader(shader), "below itself");
	// shader is in no document, so the test frees it; inner goes with it, being below it.
	BaseShader::Free(shader);
}

TEST_F(HostSceneTest, AllocAcceptsOnlyRegisteredTypesOfItsKind)
{
	// Each row returns true when the outcome is the expected one; rows that expect a refusal
	// negate the allocation result, so one loop checks all rows with EXPECT_TRUE.
	struct Row
	{
		const char* what;
		std::function<bool()> allocates;
	};
	// Free also runs on a refused allocation, where the pointer is nullptr and freeing does
	// nothing.
	const auto object = [](Int32 type) {
		BaseObject* op = BaseObject::Alloc(type);
		const bool made = op != nullptr;
		BaseObject::Free(op);
		return made;
	};
	const auto tag = [](Int32 type) {
		BaseTag* t = BaseTag::Alloc(type);
		const bool made = t != nullptr;
		BaseTag::Free(t);
		return made;
	};
	const Row rows[] = {
		{"a null", [&] { return object(Onull); }},
		{"a Redshift light before Redshift registers it", [&] { return !object(kRedshiftLight); }},
		{"a tag type as an object", [&] { return !object(Ttexture); }},
		{"an object type as a tag", [&] { return !tag(Onull); }},
		{"a compositing tag", [&] { return tag(Tcompositing); }},
		{"the base shader type", [] {
			 BaseShader* s = BaseShader::Alloc(Xbase);
			 return s == nullptr;
		 }},
		{"a material of an unknown type", [] {
			 BaseMaterial* m = BaseMaterial::Alloc(5702);
			 return m == nullptr;
		 }},
		{"the GI video post", [] {
			 BaseVideoPost* vp = BaseVideoPost::Alloc(VPglobalillumination);
			 const bool made = vp != nullptr;
			 BaseVideoPost::Free(vp);
			 return made;
		 }},
	};
	for (const Row& row : rows)
		EXPECT_TRUE(row.allocates()) << row.what;

	// Registering under the object kind lets objects of this id be allocated while tags of it stay
	// refused; unregistering returns true once and false when the id is already gone.
	hosttest::RegisterNodeType(kRedshiftLight, hosttest::NodeKind::Object, "RS Light");
	EXPECT_TRUE(object(kRedshiftLight));
	EXPECT_FALSE(tag(kRedshiftLight));
	EXPECT_TRUE(hosttest::UnregisterNodeType(kRedshiftLight));
	EXPECT_FALSE(object(kRedshiftLight));
	EXPECT_FALSE(hosttest::UnregisterNodeType(kRedshiftLight));

	// A material made outside any document already has the color channel on.
	Material* mat = static_cast<Material*>(BaseMaterial::Alloc(Mmaterial));
	ASSERT_NE(mat, nullptr);
	EXPECT_TRUE(mat->GetChannelState(CHANNEL_COLOR));
	Material::Free(mat);
}

TEST_F(HostSceneTest, FaultsFailEachKindOfAllocationByCount)
{
	struct Row
	{
		hosttest::FaultKind kind;
		std::function<bool()> allocate;  // true when it got a node (and freed it again)
	};
	const Row rows[] = {
		{hosttest::FaultKind::BaseObject, [] {
			 BaseObject* p = BaseObject::Alloc(Onull);
			 const bool made = p != nullptr;
			 BaseObject::Free(p);
			 return made;
		 }},
		{hosttest::FaultKind::BaseTag, [] {
			 TextureTag* p = TextureTag::Alloc();
			 const bool made = p != nullptr;
			 TextureTag::Free(p);
			 return made;
		 }},
		{hosttest::FaultKind::Material, [] {
			 Material* p = Material::Alloc();
			 const bool made = p != nullptr;
			 Material::Free(p);
			 return made;
		 }},
		{hosttest::FaultKind::Shader, [] {
			 BaseShader* p = BaseShader::Alloc(Xbitmap);
			 const bool made = p != nullptr;
			 BaseShader::Free(p);
			 return made;
		 }},
		{hosttest::FaultKind::VideoPost, [] {
			 BaseVideoPost* p = BaseVideoPost::Alloc(VPglobalillumination);
			 const bool made = p != nullptr;
			 BaseVideoPost::Free(p);
			 return made;
		 }},
		{hosttest::FaultKind::Document, [] {
			 BaseDocument* p = BaseDocument::Alloc();
			 const bool made = p != nullptr;
			 KillDocument(p);
			 return made;
		 }},
	};
	for (const Row& row : rows)
	{
		const int kind = static_cast<int>(row.kind);
		// With these arguments the first allocation of the kind succeeds, the second fails and the
		// third succeeds again; AllocationCount then reports 3, so the failed attempt is counted
		// as well.
		hosttest::FailNext(row.kind, 1, 1);
		EXPECT_TRUE(row.allocate()) << "kind " << kind;
		EXPECT_FALSE(row.allocate()) << "kind " << kind;
		EXPECT_TRUE(row.allocate()) << "kind " << kind;
		EXPECT_EQ(hosttest::AllocationCount(row.kind), 3) << "kind " << kind;
	}
}

TEST_F(HostSceneTest, ParametersOfOneAndTwoLevels)
{
	hosttest::RegisterNodeType(kRedshiftLight, hosttest::NodeKind::Object, "RS Light");
	BaseDocument* doc = GetActiveDocument();
	BaseObject* dome = AddObject(doc, kRedshiftLight, "dome");
	// The first level selects a sub-container at 12000 on the node, the second a string entry 1000
	// inside it.
	const DescID path(DescLevel(12000, 1036765, kRedshiftLight), DescLevel(1000, DTYPE_STRING, 0));
	EXPECT_TRUE(dome->SetParameter(DescID(10000), GeData(4), DESCFLAGS_SET::NONE));
	EXPECT_TRUE(dome->SetParameter(path, GeData("/sets/a/bg.hdr"_s), DESCFLAGS_SET::NONE));
	// An empty DescID names no parameter and is refused.
	EXPECT_FALSE(dome->SetParameter(DescID(), GeData(1), DESCFLAGS_SET::NONE));

	const BaseContainer* data = dome->GetDataInstance();
	EXPECT_EQ(data->GetInt32(10000), 4);
	// The two-level write created the sub-container and put the string in it.
	ASSERT_NE(data->GetContainerInstance(12000), nullptr);
	EXPECT_EQ(data->GetContainerInstance(12000)->GetString(1000), "/sets/a/bg.hdr"_s);
	GeData value;
	EXPECT_TRUE(dome->GetParameter(path, value, DESCFLAGS_GET::NONE));
	EXPECT_EQ(value.GetString(), "/sets/a/bg.hdr"_s);
	// A failed read returns false and clears value, which still held the string read just before.
	EXPECT_FALSE(dome->GetParameter(DescID(10001), value, DESCFLAGS_GET::NONE));
	EXPECT_TRUE(value.IsNil());

	// The dump writes a container as its id plus its entries, each with id, type name and value,
	// nesting the sub-container in the same form.
	const json params = json::parse(hosttest::SceneJson(doc))["objects"][0]["params"];
	EXPECT_EQ(params, json::parse(R"({"id":0,"entries":[{"id":10000,"type":"Int32","value":4},)"
								  R"({"id":12000,"type":"Container","value":{"id":0,"entries":)"
								  R"([{"id":1000,"type":"String","value":"/sets/a/bg.hdr"}]}}]})"));

	// The harness makes the dome's texture path unwritable, matched by the levels' ids alone.
	hosttest::MakeParameterUnwritable(kRedshiftLight, DescID(DescLevel(12000), DescLevel(1000)));
	// The lock is set per type and matches level ids alone, so path, whose first level also
	// carries a type and creator, still hits it.
	BaseObject* second = AddObject(doc, kRedshiftLight, "second");
	// The refused write leaves the new node's container empty.
	EXPECT_FALSE(second->SetParameter(path, GeData("/x"_s), DESCFLAGS_SET::NONE));
	EXPECT_EQ(second->GetDataInstance()->GetEntryCount(), 0);
	// Only the two-level path is locked; a one-level write to 12000 on the same node still goes
	// through.
	EXPECT_TRUE(second->SetParameter(DescID(12000), GeData(1), DESCFLAGS_SET::NONE));
	BaseObject* light = AddObject(doc, Olight, "light");
	// The lock belongs to kRedshiftLight, so a light of another type accepts the same path.
	EXPECT_TRUE(light->SetParameter(path, GeData("/x"_s), DESCFLAGS_SET::NONE));
	hosttest::UnregisterNodeType(kRedshiftLight);
}

TEST_F(HostSceneTest, LinksAreWeakAndResolveWithinTheirDocumentAndType)
{
	BaseDocument* doc = GetActiveDocument();
	Material* mat = AddMaterial(doc, "mat");
	BaseShader* shader = BaseShader::Alloc(Xbitmap);
	mat->InsertShader(shader);
	BaseContainer* data = mat->GetDataInstance();
	data->SetLink(8000, shader);
	data->SetLink(8002, mat);
	// Xbase as the wanted type accepts any shader, a bitmap shader included, but no material; with
	// no type or with a null document the link resolves to whatever node it names, and an id with
	// no entry gives nullptr.
	EXPECT_EQ(data->GetLink(8000, doc, Xbase), shader);
	EXPECT_EQ(data->GetLink(8000, doc, Xbitmap), shader);
	EXPECT_EQ(data->GetLink(8002, doc, Xbase), nullptr);  // a material is no shader
	EXPECT_EQ(data->GetLink(8002, doc), mat);
	EXPECT_EQ(data->GetLink(8002, nullptr), mat);
	EXPECT_EQ(data->GetLink(9999, doc), nullptr);

	BaseDocument* other = BaseDocument::Alloc();
	// A link resolves only within the given document, so asking from another gives nullptr.
	EXPECT_EQ(data->GetLink(8000, other, Xbase), nullptr);
	KillDocument(other);

	// A freed node's link reads as nothing, also when a new node takes its memory.
	shader->Remove();
	BaseShader::Free(shader);
	// next may take the freed shader's memory, yet the old link still reads as nullptr.
	BaseShader* next = BaseShader::Alloc(Xbitmap);
	mat->InsertShader(next);
	EXPECT_EQ(data->GetLink(8000, doc, Xbase), nullptr);
	EXPECT_EQ(data->GetData(8000).GetLink(), nullptr);
	// The entry keeps its link type after its target is gone; only the resolution fails.
	EXPECT_EQ(data->GetData(8000).GetType(), DA_ALIASLINK);

	// A pointer that is no node makes an empty link without being read.
	int notANode = 0;
	EXPECT_EQ(GeData(reinterpret_cast<BaseList2D*>(&notANode)).GetLink(), nullptr);

	TextureTag* tag = TextureTag::Alloc();
	tag->SetMaterial(mat);
	EXPECT_EQ(tag->GetMaterial(), mat);  // a tag in no document finds the material anywhere
	BaseObject* sky = AddObject(doc, Osky, "sky");
	sky->InsertTag(tag);
	EXPECT_EQ(tag->GetMaterial(), mat);
	tag->SetMaterial(nullptr);
	EXPECT_EQ(tag->GetMaterial(), nullptr);
	// The slot is written directly, since SetMaterial takes only materials, to show that
	// GetMaterial checks the target's kind when reading.
	tag->GetDataInstance()->SetLink(TEXTURETAG_MATERIAL, sky);
	EXPECT_EQ(tag->GetMaterial(), nullptr);  // not a material
	tag->SetMaterial(mat);
	// Once the material is freed the tag's link reads nullptr, and the dump writes its material
	// entry as null.
	mat->Remove();
	Material::Free(mat);
	EXPECT_EQ(tag->GetMaterial(), nullptr);
	EXPECT_EQ(json::parse(hosttest::SceneJson(doc))["objects"][0]["tags"][0]["params"]["entries"][0]["value"], nullptr);
}

TEST_F(HostSceneTest, UndoRevertsAGroupOfChangesAndInsertionsExactly)
{
	Scene scene;
	BaseDocument* doc = scene.doc;
	// before is taken with no group open; every change below must be reverted for the final
	// comparison to hold.
	const json before = SceneOnly(doc);

	RenderData* rd = doc->GetActiveRenderData();
	ASSERT_TRUE(doc->StartUndo());
	// The render data is recorded before its container, its first video post's bit and its video
	// post list change.
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, rd));
	BaseContainer settings = rd->GetData();
	settings.SetInt32(RDATA_RENDERENGINE, 1036219);
	rd->SetData(settings, true);
	rd->GetFirstVideoPost()->ToggleBit(BIT_VPDISABLED);
	BaseVideoPost* post = BaseVideoPost::Alloc(VPglobalillumination);
	rd->InsertVideoPost(post);
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::NEWOBJ, post));

	BaseObject* set = AddObject(doc, Onull, "sIBL_Set");
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::NEWOBJ, set));
	// The light gets two CHANGE entries, one before the rotation, name and deform change and one
	// before the modes, bits, brightness and tag; the final equality with before shows undo leaves
	// the light as it was before the first.
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, scene.light));
	scene.light->SetRelRot(Vector(1.5707963267948966, -0.7853981633974483, 0.0));
	scene.light->SetName("renamed"_s);
	scene.light->SetDeformMode(false);
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, scene.light));
	scene.light->SetEditorMode(MODE_OFF);
	scene.light->SetRenderMode(MODE_OFF);
	scene.light->SetAllBits(7);
	scene.light->GetDataInstance()->SetFloat(LIGHT_BRIGHTNESS, 2.0);
	// The new tag and, further down, the new shader get no entries of their own; only restoring
	// the light's and material's snapshots can remove them.
	scene.light->InsertTag(BaseTag::Alloc(Tcompositing));
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, scene.material));
	scene.material->SetChannelState(CHANNEL_SPECULAR, false);
	scene.material->GetFirstShader()->GetDataInstance()->SetFloat(2011, 2.2);
	scene.material->InsertShader(BaseShader::Alloc(Xbitmap));
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, scene.group));
	scene.group->SetRelScale(Vector(100.0));
	ASSERT_TRUE(doc->EndUndo());

	const auto groups = hosttest::UndoGroups(doc);
	ASSERT_EQ(groups.size(), 1u);
	// Seven entries in recording order: render data, post, set, light twice, material, group.
	ASSERT_EQ(groups[0].size(), 7u);
	EXPECT_EQ(groups[0][1].type, UNDOTYPE::NEWOBJ);
	// Entry 3 is the light's first CHANGE, recorded before SetName, yet it reports the name the
	// light has now.
	EXPECT_EQ(groups[0][3].name, "renamed");
	// The dump's undo list holds groups of entries, each giving undo type, node type and name;
	// entry 2 is the set.
	EXPECT_EQ(json::parse(hosttest::SceneJson(doc))["undo"][0][2],
		json::parse(R"({"undo":"NEWOBJ","type":5140,"name":"sIBL_Set"})"));
	EXPECT_NE(SceneOnly(doc), before);

	Material* material = scene.material;
	BaseObject* light = scene.light;
	// Reverts and removes the newest group; once none are left it returns false, as checked at the
	// end.
	ASSERT_TRUE(hosttest::Undo());
	EXPECT_EQ(SceneOnly(doc), before);
	// The changed nodes are the same objects as before.
	EXPECT_EQ(doc->SearchMaterial("mat"_s), material);
	EXPECT_EQ(doc->SearchObject("light"_s), light);
	// The material's link finds the shader that undo put back.
	EXPECT_EQ(material->GetDataInstance()->GetLink(8000, doc, Xbase), material->GetFirstShader());
	EXPECT_TRUE(hosttest::UndoGroups(doc).empty());
	EXPECT_FALSE(hosttest::Undo());
}

TEST_F(HostSceneTest, UndoGroupsNestAndRefuseWhatTheyCannotRecord)
{
	BaseDocument* doc = GetActiveDocument();
	BaseObject* op = AddObject(doc, Onull, "op");
	EXPECT_FALSE(doc->AddUndo(UNDOTYPE::CHANGE, op));  // no group open
	// EndUndo with no open group fails.
	EXPECT_FALSE(doc->EndUndo());

	doc->StartUndo();
	// Groups nest: only the outermost EndUndo closes the group, and entries made inside inner
	// pairs join it.
	doc->StartUndo();
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, op));
	doc->EndUndo();
	EXPECT_FALSE(doc->DoUndo());  // the outer group is still open
	doc->StartUndo();
	EXPECT_TRUE(doc->AddUndo(UNDOTYPE::CHANGE, op));
	doc->EndUndo();
	int notANode = 0;
	// None of these refused calls adds an entry, so the group ends with just the two CHANGEs of
	// op.
	EXPECT_FALSE(doc->AddUndo(UNDOTYPE::CHANGE, &notANode));
	EXPECT_FALSE(doc->AddUndo(UNDOTYPE::NONE, op));
	BaseObject* loose = BaseObject::Alloc(Onull);
	EXPECT_FALSE(doc->AddUndo(UNDOTYPE::NEWOBJ, loose));  // in no document
	EXPECT_FALSE(doc->AddUndo(UNDOTYPE::CHANGE, doc));
	doc->EndUndo();
	// loose was never inserted, so the test frees it.
	BaseObject::Free(loose);

	ASSERT_EQ(hosttest::UndoGroups(doc).size(), 1u);
	EXPECT_EQ(hosttest::UndoGroups(doc)[0].size(), 2u);

	doc->StartUndo();  // a group that records nothing is not kept
	doc->EndUndo();
	EXPECT_EQ(hosttest::UndoGroups(doc).size(), 1u);
}

TEST_F(HostSceneTest, AFreedNodeIsForgottenByTheUndoBuffer)
{
	BaseDocument* doc = GetActiveDocument();
	BaseObject* keeper = AddObject(doc, Onull, "keeper");

	// The first build: a set with a child, and a change of a node that stays.
	doc->StartUndo();
	// This group records four entries: NEWOBJ of set, NEWOBJ and CHANGE of child, CHANGE of
	// keeper.
	BaseObject* set = AddObject(doc, Onull, "sIBL_Set");
	doc->AddUndo(UNDOTYPE::NEWOBJ, set);
	BaseObject* child = AddObject(doc, Olight, "sIBL_Sun", set);
	doc->AddUndo(UNDOTYPE::NEWOBJ, child);
	doc->AddUndo(UNDOTYPE::CHANGE, child);
	child->SetRelPos(Vector(0.0, 500.0, 0.0));
	doc->AddUndo(UNDOTYPE::CHANGE, keeper);
	keeper->SetEditorMode(MODE_OFF);
	doc->EndUndo();

	// The second removes the set without undo entries, as a build that removes earlier sets does.
	doc->StartUndo();
	set->Remove();
	// Freeing set frees child too, and the buffer drops every entry naming either, leaving the
	// first group only keeper's entry.
	BaseObject::Free(set);
	BaseObject* next = AddObject(doc, Onull, "sIBL_Set");
	doc->AddUndo(UNDOTYPE::NEWOBJ, next);
	doc->EndUndo();

	const auto groups = hosttest::UndoGroups(doc);
	ASSERT_EQ(groups.size(), 2u);
	ASSERT_EQ(groups[0].size(), 1u);
	EXPECT_EQ(groups[0][0].node, keeper);

	// Undoing the second group removes next, the only node it recorded.
	EXPECT_TRUE(hosttest::Undo());
	EXPECT_EQ(Names(doc->GetFirstObject()), (std::vector<std::string>{"keeper"}));
	EXPECT_TRUE(hosttest::Undo());  // the set stays gone; the change of the keeper is undone
	// MODE_UNDEF is keeper's mode from before the first group changed it.
	EXPECT_EQ(keeper->GetEditorMode(), MODE_UNDEF);
	EXPECT_EQ(Names(doc->GetFirstObject()), (std::vector<std::string>{"keeper"}));
	EXPECT_FALSE(hosttest::Undo());

	// A group whose every node is gone is dropped.
	doc->StartUndo();
	BaseObject* gone = AddObject(doc, Onull, "gone");
	doc->AddUndo(UNDOTYPE::NEWOBJ, gone);
	doc->EndUndo();
	// Freeing gone empties the new group's only entry, so the group is dropped; the earlier groups
	// were already undone, leaving nothing.
	gone->Remove();
	BaseObject::Free(gone);
	EXPECT_TRUE(hosttest::UndoGroups(doc).empty());
	EXPECT_FALSE(hosttest::Undo());
}

TEST_F(HostSceneTest, ASnapshotKeepsTheIdentityOfTheNodeAndItsTagsAcrossUndos)
{
	BaseDocument* doc = GetActiveDocument();
	Material* mat = AddMaterial(doc, "sky material");
	BaseObject* sky = AddObject(doc, Osky, "sky");
	BaseObject* watcher = AddObject(doc, Onull, "watcher");

	doc->StartUndo();  // 1: a texture tag goes onto the sky
	doc->AddUndo(UNDOTYPE::CHANGE, sky);
	TextureTag* tag = TextureTag::Alloc();
	tag->SetMaterial(mat);
	sky->InsertTag(tag);
	doc->EndUndo();
	// The link is made after the group closes, so no entry covers it until group 2 records the
	// watcher.
	watcher->GetDataInstance()->SetLink(1, tag);

	doc->StartUndo();  // 2: the tag goes again and the sky is renamed
	doc->AddUndo(UNDOTYPE::CHANGE, sky);
	// KillTag frees the tag, so the watcher's link reads nullptr until undo brings the tag back.
	sky->KillTag(Ttexture);
	sky->SetName("renamed"_s);
	doc->AddUndo(UNDOTYPE::CHANGE, watcher);
	doc->EndUndo();
	EXPECT_EQ(watcher->GetDataInstance()->GetLink(1, doc), nullptr);

	ASSERT_TRUE(hosttest::Undo());
	EXPECT_EQ(doc->SearchObject("sky"_s), sky);
	BaseTag* back = sky->GetFirstTag();
	ASSERT_NE(back, nullptr);
	// The tag restored from the sky's snapshot keeps its material link.
	EXPECT_EQ(static_cast<TextureTag*>(back)->GetMaterial(), mat);
	// The link made to the tag before it went finds the tag that undo brought back.
	EXPECT_EQ(watcher->GetDataInstance()->GetLink(1, doc), back);

	// Undoing group 1 returns the sky to before the tag existed, and the watcher's link again
	// reads nullptr.
	ASSERT_TRUE(hosttest::Undo());
	EXPECT_EQ(sky->GetFirstTag(), nullptr);
	EXPECT_EQ(watcher->GetDataInstance()->GetLink(1, doc), nullptr);
	EXPECT_FALSE(hosttest::Undo());
}

TEST_F(HostSceneTest, UndoOfAnotherDocumentBelongsToIt)
{
	// The active document is fetched before the count, so whatever it holds is already in before.
	GetActiveDocument();
	const long long before = hosttest::LiveNodeCount();
	BaseDocument* loaded = BaseDocument::Alloc();
	ASSERT_NE(loaded, nullptr);
	loaded->StartUndo();
	BaseObject* op = AddObject(loaded, Onull, "op");
	EXPECT_TRUE(loaded->AddUndo(UNDOTYPE::NEWOBJ, op));
	// The active document records nothing for op, which belongs to loaded.
	EXPECT_FALSE(GetActiveDocument()->AddUndo(UNDOTYPE::CHANGE, op));
	loaded->EndUndo();
	EXPECT_EQ(hosttest::UndoGroups(loaded).size(), 1u);
	EXPECT_TRUE(hosttest::UndoGroups(GetActiveDocument()).empty());
	// Freeing loaded frees op with it, bringing the live count back to before.
	KillDocument(loaded);
	EXPECT_EQ(hosttest::LiveNodeCount(), before);
}

TEST_F(HostSceneTest, RefreshesNotificationsMessagesAndQuestionsAreCounted)
{
	BaseDocument* doc = GetActiveDocument();
	RenderData* rd = doc->GetActiveRenderData();
	// Both calls count as events whatever flag is passed, giving 2.
	EventAdd();
	EventAdd(EVENT::FORCEREDRAW);
	NotifyRenderDataChanged();
	// Messages are counted per node and id, with or without data, giving 2 for MSG_UPDATE and 1
	// for id 7 on the render data.
	EXPECT_TRUE(rd->Message(MSG_UPDATE));
	rd->Message(MSG_UPDATE, nullptr);
	rd->Message(7);
	Material* mat = AddMaterial(doc, "m");
	// Update is counted as a material update, not as an MSG_UPDATE message to the material.
	mat->Update(true, true);

	EXPECT_EQ(hosttest::EventCount(), 2);
	EXPECT_EQ(json::parse(hosttest::SceneJson(doc))["events"], 2);
	EXPECT_EQ(hosttest::RenderDataNotifications(), 1);
	EXPECT_EQ(hosttest::MessageCount(rd, MSG_UPDATE), 2);
	EXPECT_EQ(hosttest::MessageCount(rd, 7), 1);
	EXPECT_EQ(hosttest::MessageCount(mat, MSG_UPDATE), 0);
	EXPECT_EQ(hosttest::MaterialUpdates(mat), 1);

	EXPECT_FALSE(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
	hosttest::SetRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING, true);
	EXPECT_TRUE(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
	EXPECT_FALSE(CheckIsRunning(CHECKISRUNNING::ANIMATIONRUNNING));
	// Every CheckIsRunning call is counted per activity; the two material preview questions above
	// give 2, and the animation question is counted apart.
	EXPECT_EQ(hosttest::RunningQuestions(CHECKISRUNNING::MATERIALPREVIEWRUNNING), 2);

	// ResetHost zeroes the counters and clears the running flags.
	hosttest::ResetHost();
	EXPECT_EQ(hosttest::EventCount(), 0);
	EXPECT_EQ(hosttest::RenderDataNotifications(), 0);
	EXPECT_FALSE(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
}

TEST_F(HostSceneTest, AnActivityCanRunForSomeQuestionsOrForGood)
{
	// The activity answers true for the next three questions, then false; every question, true or
	// false, is counted, giving 5.
	hosttest::SetRunningFor(CHECKISRUNNING::MATERIALPREVIEWRUNNING, 3);
	std::vector<bool> answers;
	for (int i = 0; i < 5; ++i)
		answers.push_back(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
	EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false}));
	EXPECT_EQ(hosttest::RunningQuestions(CHECKISRUNNING::MATERIALPREVIEWRUNNING), 5);

	// SetRunning true holds for any number of questions; SetRunningFor with 0 turns it off at
	// once.
	hosttest::SetRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING, true);
	for (int i = 0; i < 1000; ++i)
		ASSERT_TRUE(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
	hosttest::SetRunningFor(CHECKISRUNNING::MATERIALPREVIEWRUNNING, 0);
	EXPECT_FALSE(CheckIsRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING));
}

TEST_F(HostSceneTest, TheHarnessControlsTheActiveDocument)
{
	BaseDocument* first = GetActiveDocument();
	AddObject(first, Onull, "in the first");
	BaseDocument* kept = first;
	// KillDocument refuses the host's own document and leaves the caller's pointer unchanged,
	// unlike one from BaseDocument::Alloc, whose pointer it sets to nullptr.
	KillDocument(kept);  // the host's own document cannot be killed
	EXPECT_EQ(kept, first);

	hosttest::SetActiveDocument(nullptr);
	EXPECT_EQ(GetActiveDocument(), nullptr);
	// With no active document the dump is the JSON literal null.
	EXPECT_EQ(hosttest::SceneJson(GetActiveDocument()), "null");
	BaseDocument* fresh = hosttest::NewActiveDocument();
	EXPECT_EQ(GetActiveDocument(), fresh);
	EXPECT_EQ(fresh->GetFirstObject(), nullptr);

	// With the render data removed, GetActiveRenderData returns nullptr and the dump writes
	// renderData as null.
	hosttest::RemoveActiveRenderData();
	EXPECT_EQ(fresh->GetActiveRenderData(), nullptr);
	EXPECT_EQ(json::parse(hosttest::SceneJson(fresh))["renderData"], nullptr);

	BaseDocument* other = BaseDocument::Alloc();
	hosttest::SetActiveDocument(other);
	EXPECT_EQ(GetActiveDocument(), other);
	// After ResetHost the active document again has render data and no objects, whatever was made
	// active before.
	hosttest::ResetHost();
	EXPECT_NE(GetActiveDocument()->GetActiveRenderData(), nullptr);
	EXPECT_EQ(GetActiveDocument()->GetFirstObject(), nullptr);
}

TEST_F(HostSceneTest, MaterialChannelsKeepTheHostsDefaultsUntilSet)
{
	Material* mat = AddMaterial(GetActiveDocument(), "m");
	// Until set, channels report the host's defaults: color and specular on, luminance and alpha
	// off.
	EXPECT_TRUE(mat->GetChannelState(CHANNEL_COLOR));
	EXPECT_TRUE(mat->GetChannelState(CHANNEL_SPECULAR));
	EXPECT_FALSE(mat->GetChannelState(CHANNEL_LUMINANCE));
	EXPECT_FALSE(mat->GetChannelState(CHANNEL_ALPHA));
	mat->SetChannelState(CHANNEL_LUMINANCE, true);
	mat->SetChannelState(CHANNEL_COLOR, false);
	EXPECT_FALSE(mat->GetChannelState(CHANNEL_COLOR));
	// The dump lists only channels set explicitly, keyed by channel id as a string; channels left
	// at their defaults do not appear.
	EXPECT_EQ(json::parse(hosttest::SceneJson(GetActiveDocument()))["materials"][0]["channels"],
		json::parse(R"({"0":false,"1":true})"));
}

TEST_F(HostSceneTest, TheTreeReadsLikeTheObjectManager)
{
	Scene scene;
	// Editor and render mode both off print as "hidden", deform mode off prints as "off", and the
	// rotation prints as given, rounded to 1.5708.
	scene.group->SetRelRot(Vector(-1.5707963267948966, 0.0, 0.0));
	scene.group->SetEditorMode(MODE_OFF);
	scene.group->SetRenderMode(MODE_OFF);
	scene.light->SetDeformMode(false);
	// Each level of the hierarchy indents two more spaces; tags show their type and linked
	// material, materials their shaders, render data its engine and video posts with disabled ones
	// marked.
	EXPECT_EQ(hosttest::SceneTree(scene.doc),
		"Objects:\n"
		"  group [Null] rot (-1.5708, 0, 0) hidden\n"
		"    light [Light] pos (0, 353.553, 0) off tags: Texture -> mat\n"
		"Materials:\n"
		"  mat [Material] shaders: Bitmap\n"
		"Render data: engine 0; video posts: Global Illumination (disabled)\n");
	hosttest::SetActiveDocument(nullptr);
	EXPECT_EQ(hosttest::SceneTree(GetActiveDocument()), "No document\n");
}

TEST_F(HostSceneTest, WideAndDeepTreesAreSearchedDumpedUndoneAndFreedWithoutRecursion)
{
	// One tree holds kCount siblings below wide, the other a chain kCount deep below deep, where
	// each node is the only child of the one before.
	constexpr int kCount = 100000;
	BaseDocument* doc = GetActiveDocument();
	const long long before = hosttest::LiveNodeCount();
	BaseObject* wide = AddObject(doc, Onull, "wide");
	BaseObject* last = nullptr;
	for (int i = 0; i < kCount; ++i)
	{
		BaseObject* op = BaseObject::Alloc(Onull);
		// Passing the last inserted node as predecessor appends each sibling at the end, so last
		// ends as the final sibling.
		doc->InsertObject(op, wide, last);
		last = op;
	}
	last->SetName("last of the wide"_s);

	doc->StartUndo();
	BaseObject* deep = AddObject(doc, Onull, "deep");
	doc->AddUndo(UNDOTYPE::NEWOBJ, deep);
	BaseObject* parent = deep;
	for (int i = 0; i < kCount; ++i)
	{
		BaseObject* op = BaseObject::Alloc(Olight);
		// Each light goes below the previous one, so parent ends as the deepest node, named
		// bottom.
		doc->InsertObject(op, parent, nullptr);
		parent = op;
	}
	parent->SetName("bottom"_s);
	doc->AddUndo(UNDOTYPE::CHANGE, parent);
	parent->SetDeformMode(false);
	doc->EndUndo();

	EXPECT_EQ(doc->SearchObject("bottom"_s), parent);
	EXPECT_EQ(doc->SearchObject("last of the wide"_s), last);
	EXPECT_EQ(doc->SearchObject("nowhere"_s), nullptr);
	EXPECT_EQ(parent->GetDocument(), doc);
	// The dump must average more than 50 bytes per node over both trees' 2 * kCount nodes.
	EXPECT_GT(hosttest::SceneJson(doc).size(), 2u * kCount * 50u);
	EXPECT_GT(hosttest::SceneTree(doc).size(), static_cast<std::size_t>(kCount));

	// Undoing the group removes deep, recorded as NEWOBJ, and frees it with the whole chain below
	// it.
	EXPECT_TRUE(hosttest::Undo());  // frees the deep tree
	EXPECT_EQ(Names(doc->GetFirstObject()), (std::vector<std::string>{"wide"}));
	wide->Remove();
	BaseObject::Free(wide);
	// With wide freed as well, every node this test made is gone and the live count is back to
	// before.
	EXPECT_EQ(hosttest::LiveNodeCount(), before);
}
