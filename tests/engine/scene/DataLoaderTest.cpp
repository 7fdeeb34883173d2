#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace loadertest {

// The values have a gap so that a name read as its position in the list, 1 for Angry, would not
// pass for the real value 5.
enum class Mood { Calm = 0, Angry = 5 };

struct Asset {
    std::string path;
};

}  // namespace loadertest

ENGINE_ENUM_NAMES(loadertest::Mood, {"Calm", 0}, {"Angry", 5})
template <>
struct engine::AssetTraits<loadertest::Asset> {
    // This string is the link to the loader that the fixture registers under the same name, and it
    // also appears in the message for a missing asset.
    static constexpr const char* name = "LoaderTestAsset";
};

namespace loadertest {

// The smallest component that can point at another of its own type; most reference, template and
// wake-order tests are built from it.
class Peer : public Component {
    ENGINE_COMPONENT(Peer)
    int tagValue = 0;
    // Whether the peer's reference was already set when the scene woke it.
    Ref<Peer> other;
    bool otherSetAtAwake = false;
    // The reference is sampled at the moment of waking, so one filled in afterwards would still
    // leave the flag false.
    void Awake() override { otherSetAtAwake = static_cast<bool>(other); }
};
void Peer::DescribeFields(FieldList<Peer>& f) {
    f.Add("tagValue", &Peer::tagValue);
    f.Add("other", &Peer::other);
}

// A plain record, not a component: it has its own field list, so the loader can descend into it
// and into lists of it, and must resolve the reference it holds at that depth.
struct Inner {
    int a = 0;
    std::string s;
    Ref<SceneObject> obj;
    static void DescribeFields(FieldList<Inner>& f) {
        f.Add("a", &Inner::a);
        f.Add("s", &Inner::s);
        f.Add("obj", &Inner::obj);
    }
};

// Has one field for each kind of value under test: numbers, vectors, an enum, references, an
// asset, a record and lists. Error cases also use it to hit a chosen kind by key.
class AllKinds : public Component {
    ENGINE_COMPONENT(AllKinds)
    bool b = false;
    int i = 0;
    unsigned int u = 0;
    // Needs more than 32 bits: the test value 12345678901 would be cut short in an int.
    int64_t wide = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color c;
    Rect r;
    Mood e = Mood::Calm;
    Ref<SceneObject> obj;
    Ref<Transform> tr;
    Ref<UiRect> ui;
    Ref<Peer> peer;
    std::shared_ptr<Asset> asset;
    Inner rec;
    std::vector<Inner> recs;
    std::vector<Ref<Transform>> trs;
    std::vector<int> ints;
};
// The strings are the JSON keys, matched exactly; a key that is not listed here is an error and is
// not skipped. A new member stays out of reach of files until it is added to this list.
void AllKinds::DescribeFields(FieldList<AllKinds>& f) {
    f.Add("b", &AllKinds::b).Add("i", &AllKinds::i).Add("u", &AllKinds::u).Add("wide", &AllKinds::wide);
    f.Add("f", &AllKinds::f).Add("d", &AllKinds::d).Add("s", &AllKinds::s);
    f.Add("v2", &AllKinds::v2).Add("v3", &AllKinds::v3).Add("v4", &AllKinds::v4).Add("q", &AllKinds::q);
    f.Add("c", &AllKinds::c).Add("r", &AllKinds::r).Add("e", &AllKinds::e);
    f.Add("obj", &AllKinds::obj)
        .Add("tr", &AllKinds::tr)
        .Add("ui", &AllKinds::ui)
        .Add("peer", &AllKinds::peer);
    f.Add("asset", &AllKinds::asset).Add("rec", &AllKinds::rec).Add("recs", &AllKinds::recs);
    f.Add("trs", &AllKinds::trs).Add("ints", &AllKinds::ints);
}

struct Record {
    std::string name;
    // A default other than zero lets the test tell a value left alone from one that was reset.
    unsigned int count = 1;
    bool flag = false;
    static void DescribeFields(FieldList<Record>& f) {
        // The first key is not ASCII and differs from the member name, so matching must go by the
        // string given here.
        f.Add("名前", &Record::name).Add("count", &Record::count).Add("flag", &Record::flag);
    }
};

}  // namespace loadertest

using namespace loadertest;

namespace {

// Members are built in order, so the context exists before the loop that refers to it and outlives
// it on destruction.
struct DataLoaderTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    std::filesystem::path dir;

    void SetUp() override {
        // The registry is a single shared instance and SetUp runs before each test, so registering
        // the same name again must be harmless.
        ComponentRegistry::Instance().Register<loadertest::Peer>("LoaderTestPeer");
        ComponentRegistry::Instance().Register<loadertest::AllKinds>("LoaderTestAllKinds");
        // Process id and test name together keep runs that happen at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("pa_loader_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left files under the same name, and those would make a missing
        // file look present.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ctx.resources().SetAssetRoot(dir.string());
        // Loaders are type-erased: they return a shared_ptr<void>, which must really hold the type
        // whose AssetTraits name is used here. A null result with a reason in why means failure,
        // and the path "bad" triggers it on purpose.
        ctx.resources().RegisterAssetLoader(
            "LoaderTestAsset", [](Resources&, const std::string& p, std::string& why) {
                if (p == "bad") {
                    why = "no such asset";
                    return std::shared_ptr<void>();
                }
                return std::static_pointer_cast<void>(std::make_shared<Asset>(Asset{p}));
            });
        // Muting does not stop recording: the broken-file test still finds its messages in the
        // log.
        ctx.log.SetMuted(true);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Takes the path as the loader does, without extension and with subfolders allowed, as in
    // "Templates/Ball". The stream is a temporary, so the file is flushed and closed by the end of
    // the statement, before a load can follow.
    void Write(const std::string& path, const std::string& text) {
        auto file = dir / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

// Reference paths start at the root of the file, not at the object that holds them: B names itself
// as "A/B", and an empty path means Root. Rotations are given as Euler angles in degrees, a colour
// may leave out alpha, and null in a list of references gives an empty one.
const char* kAllKinds = R"({
  "name": "Root",
  "tag": "Player", "layer": 8, "active": true,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "LoaderTestAllKinds",
     "b": true, "i": -7, "u": 9, "wide": 12345678901, "f": 0.25, "d": 1.5, "s": "×2 ÷3",
     "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [0, 0, 90], "c": [1, 0.5, 0],
     "r": [1, 2, 3, 4], "e": "Angry",
     "obj": {"ref": "A"}, "tr": {"ref": "A/B"}, "ui": {"ref": "Panel"}, "peer": {"ref": "A/B"},
     "asset": "Materials/Thing",
     "rec": {"a": 3, "s": "x", "obj": {"ref": ""}},
     "recs": [{"a": 1, "obj": {"ref": "A"}}, {"a": 2}],
     "trs": [{"ref": "A"}, {"ref": "A/B"}, null],
     "ints": [4, 5, 6]}
  ],
  "children": [
    {"name": "A", "children": [
      {"name": "B", "components": [{"type": "LoaderTestPeer", "tagValue": 4, "other": {"ref": "A/B"}}]}]},
    {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0],
                               "anchoredPosition": [3, 4], "sizeDelta": [-10, -20]}},
    {"name": "Off", "active": false, "components": [{"type": "LoaderTestPeer", "enabled": false}]}
  ]
})";

}  // namespace

TEST_F(DataLoaderTest, ReadsEveryFieldKindAndObjectSetting) {
    Write("All", kAllKinds);
    SceneObject* root = ctx.resources().LoadTemplate("All");
    ASSERT_NE(root, nullptr);
    // Loading a template must not put it in the scene; it only serves as a source for copies.
    EXPECT_FALSE(root->isLive());
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
    // The angle passes through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(root->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 2));

    auto* k = root->GetComponent<AllKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->b);
    EXPECT_EQ(k->i, -7);
    EXPECT_EQ(k->u, 9u);
    EXPECT_EQ(k->wide, 12345678901LL);
    EXPECT_FLOAT_EQ(k->f, 0.25f);
    EXPECT_DOUBLE_EQ(k->d, 1.5);
    EXPECT_EQ(k->s, "×2 ÷3");
    EXPECT_EQ(k->v2, Vector2(1, 2));
    EXPECT_EQ(k->v3, Vector3(1, 2, 3));
    EXPECT_EQ(k->v4.w, 4);
    EXPECT_NEAR(k->q.eulerAngles().z, 90, 1e-3);
    // The file gives three numbers, 1, 0.5 and 0, and the missing alpha becomes 1.
    EXPECT_EQ(k->c, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(k->r, Rect(1, 2, 3, 4));
    EXPECT_EQ(k->e, Mood::Angry);

    SceneObject* a = &root->transform().Find("A")->sceneObject();
    SceneObject* b = &root->transform().Find("A/B")->sceneObject();
    // The paths are looked up again through the transforms, so the loader's own resolution is
    // checked against a separate route.
    EXPECT_EQ(k->obj.get(), a);
    EXPECT_EQ(k->tr.get(), &b->transform());
    EXPECT_EQ(k->ui.get(), root->transform().Find("Panel")->asUiRect());
    EXPECT_EQ(k->peer.get(), b->GetComponent<Peer>());
    // The path "A/B" read inside B still starts at Root, which makes this reference point to its
    // own component.
    EXPECT_EQ(b->GetComponent<Peer>()->other.get(), b->GetComponent<Peer>());
    ASSERT_TRUE(k->asset);
    EXPECT_EQ(k->asset->path, "Materials/Thing");
    EXPECT_EQ(k->rec.a, 3);
    // The record sits on Root and its path is empty, so it refers to Root itself.
    EXPECT_EQ(k->rec.obj.get(), root);
    ASSERT_EQ(k->recs.size(), 2u);
    EXPECT_EQ(k->recs[0].obj.get(), a);
    EXPECT_EQ(k->recs[1].a, 2);
    ASSERT_EQ(k->trs.size(), 3u);
    EXPECT_EQ(k->trs[1].get(), &b->transform());
    // The null entry keeps its slot, so the list has three elements and later indices would not
    // shift.
    EXPECT_FALSE(k->trs[2]);
    EXPECT_EQ(k->ints, (std::vector<int>{4, 5, 6}));

    UiRect* panel = root->transform().Find("Panel")->asUiRect();
    EXPECT_EQ(panel->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(panel->pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(panel->anchoredPosition(), Vector2(3, 4));
    EXPECT_EQ(panel->sizeDelta(), Vector2(-10, -20));
    SceneObject* off = &root->transform().Find("Off")->sceneObject();
    EXPECT_FALSE(off->activeSelf());
    EXPECT_FALSE(off->GetComponent<Peer>()->enabled());
}

TEST_F(DataLoaderTest, InstancesRemapInternalReferencesAndKeepOutsideOnes) {
    Write("Templates/Ball", R"({"components": [{"type": "LoaderTestPeer", "tagValue": 11}]})");
    Write("All", kAllKinds);
    SceneObject* tpl = ctx.resources().LoadTemplate("All");
    ASSERT_NE(tpl, nullptr);
    SceneObject* copy = ctx.scene().Instantiate(*tpl);
    ASSERT_TRUE(copy->isLive());
    auto* k = copy->GetComponent<AllKinds>();
    SceneObject* b = &copy->transform().Find("A/B")->sceneObject();
    // Each target is compared with the object inside the copy; a reference carried over unchanged
    // would still point into the template.
    EXPECT_EQ(k->tr.get(), &b->transform());
    EXPECT_EQ(k->peer.get(), b->GetComponent<Peer>());
    EXPECT_EQ(k->rec.obj.get(), copy);
    EXPECT_EQ(k->recs[0].obj.get(), &copy->transform().Find("A")->sceneObject());
    EXPECT_EQ(k->trs[1].get(), &b->transform());
    EXPECT_EQ(k->ui.get(), copy->transform().Find("Panel")->asUiRect());
    EXPECT_EQ(k->asset, tpl->GetComponent<AllKinds>()->asset);  // assets are shared, not copied
    EXPECT_EQ(k->s, "×2 ÷3");
    // A reference from a component to itself must follow the copy as well.
    EXPECT_EQ(b->GetComponent<Peer>()->other.get(), b->GetComponent<Peer>());
}

TEST_F(DataLoaderTest, TemplateIsLoadedOnceAndInstantiatedMany) {
    Write("Templates/Ball", R"({"name": "Ball", "components": [{"type": "LoaderTestPeer", "tagValue": 11}],
        "children": [{"name": "Body", "components": [{"type": "LoaderTestPeer", "other": {"ref": ""}}]}]})");
    Write("Holder", R"({"components": [
        {"type": "LoaderTestAllKinds", "peer": {"template": "Templates/Ball"}},
        {"type": "LoaderTestPeer", "other": {"template": "Templates/Ball"}}]})");
    // Only Holder enters the live scene. The ball named by its two fields goes to the template
    // store, which is why the count below is 2 and does not include the holder.
    SceneObject* holder = DataLoader::LoadIntoScene("Holder");
    ASSERT_NE(holder, nullptr);
    size_t storeCount = ctx.templates().objectCount();
    EXPECT_EQ(storeCount, 2u);  // the ball and its body, once, although two fields name it

    Peer* tplPeer = holder->GetComponent<AllKinds>()->peer.get();
    ASSERT_NE(tplPeer, nullptr);
    EXPECT_FALSE(tplPeer->sceneObject().isLive());
    EXPECT_EQ(holder->GetComponent<Peer>()->other.get(), tplPeer);
    // Asking for the template by name gives the object the fields already point to, so both routes
    // share one cache.
    EXPECT_EQ(ctx.resources().LoadTemplate("Templates/Ball"), &tplPeer->sceneObject());

    // Instantiating through a component copies its whole object, children included, and returns
    // the same component on the copy.
    Peer* one = ctx.scene().Instantiate(*tplPeer);
    Peer* two = ctx.scene().Instantiate(*tplPeer);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->tagValue, 11);
    // The empty path in Body meant the root of the ball's file, so in each instance it has to lead
    // to that instance's own root and not to the template or the other copy.
    EXPECT_EQ(one->transform().Find("Body")->sceneObject().GetComponent<Peer>()->other.get(), one);
    EXPECT_EQ(two->transform().Find("Body")->sceneObject().GetComponent<Peer>()->other.get(), two);
    // Copies belong to the scene, so the store does not grow.
    EXPECT_EQ(ctx.templates().objectCount(), storeCount);
}

TEST_F(DataLoaderTest, LiveLoadSetsEveryFieldBeforeAnyAwake) {
    // The peer is added before its target exists in the file's order of objects.
    Write("Scene", R"({"components": [{"type": "LoaderTestPeer", "other": {"ref": "Late"}}],
        "children": [{"name": "Late", "components": [{"type": "LoaderTestPeer", "other": {"ref": ""}}]}]})");
    SceneObject* root = DataLoader::LoadIntoScene("Scene");
    ASSERT_NE(root, nullptr);
    // The reference goes to a child listed later in the file, so waking the parent as soon as it
    // is built would find it empty.
    EXPECT_TRUE(root->GetComponent<Peer>()->otherSetAtAwake);
    EXPECT_TRUE(root->transform().Find("Late")->sceneObject().GetComponent<Peer>()->otherSetAtAwake);
    // Hooks must be running again once the load ends, or objects created later would be affected.
    EXPECT_FALSE(ctx.scene().hooksSuspended());
}

TEST_F(DataLoaderTest, TemplateChildEntriesCopyAndOverride) {
    Write("Templates/Rock", R"({"name": "Rock", "transform": {"position": [0, 1, 0]},
        "components": [{"type": "LoaderTestPeer", "tagValue": 1}]})");
    // An entry with a template starts as a copy of it, then applies only the keys it states. Big
    // changes name, scale and a component, while Small changes just its name.
    Write("Layout", R"({"children": [
        {"template": "Templates/Rock", "name": "Big", "transform": {"scale": [3, 3, 3]},
         "components": [{"type": "LoaderTestPeer", "tagValue": 3, "other": {"ref": "Small"}}]},
        {"template": "Templates/Rock", "name": "Small"}]})");
    SceneObject* root = ctx.resources().LoadTemplate("Layout");
    ASSERT_NE(root, nullptr);
    SceneObject& big = root->transform().Find("Big")->sceneObject();
    SceneObject& small = root->transform().Find("Small")->sceneObject();
    // A component entry whose type is already on the copy changes that component in place.
    ASSERT_EQ(big.components().size(), 1u);  // overridden, not added
    EXPECT_EQ(big.GetComponent<Peer>()->tagValue, 3);
    // The path uses the overridden name of a sibling that comes later, so it can only be resolved
    // once both entries are complete.
    EXPECT_EQ(big.GetComponent<Peer>()->other.get(), small.GetComponent<Peer>());
    // The entry gives a scale but no position, so the template's position (0, 1, 0) stays.
    EXPECT_EQ(big.transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(big.transform().localScale(), Vector3(3, 3, 3));
    // The override on Big must not leak into the template or its other copy.
    EXPECT_EQ(small.GetComponent<Peer>()->tagValue, 1);
}

TEST_F(DataLoaderTest, BrokenFilesAreReportedWithFileAndPlace) {
    // One broken input and the report expected for it. The pointer is a JSON pointer and must
    // match exactly, while message need only be a part of the text.
    struct Case {
        const char* what;
        const char* file;  // written as Broken.json; null: not written
        const char* pointer;
        const char* message;
        // Zero means the error is reported without a line. Where a line is given, the input is
        // indented by two spaces so that the fault sits at column 3.
        int line = 0;
    };
    Write("Templates/Plain", R"({"name": "Plain"})");
    // These two templates name each other, so loading either one comes back to itself before it is
    // finished.
    Write("Templates/LoopA",
          R"({"components": [{"type": "LoaderTestPeer", "other": {"template": "Templates/LoopB"}}]})");
    Write("Templates/LoopB",
          R"({"components": [{"type": "LoaderTestPeer", "other": {"template": "Templates/LoopA"}}]})");
    // Deep nesting: 70 scene objects (the tree allows 64), and 300 arrays (the parser allows 200).
    std::string deepObjects, deepObjectsAt, deepArrays = R"({"name": )", deepArraysAt = "/name";
    for (int i = 0; i < 70; ++i) deepObjects += R"({"children": [)";
    // The spaces reserve two characters for each of the 70 closing pairs, and the next loop
    // overwrites them from left to right. Replacing two characters with two keeps the length
    // fixed, so the offset size - 140 + 2 * i stays right throughout.
    deepObjects += "{}" + std::string(70 * 2, ' ');
    for (int i = 0; i < 70; ++i) deepObjects.replace(deepObjects.size() - 140 + 2 * i, 2, "]}");
    // The root is level 1, so 64 steps down is level 65, the first beyond the limit.
    for (int i = 0; i < 64; ++i) deepObjectsAt += "/children/0";
    // The brackets are never closed; the depth limit has to stop the parser before it reaches the
    // end and calls the text malformed.
    for (int i = 0; i < 300; ++i) deepArrays += "[";
    // With the outer object as level 1 and the array at /name as level 2, another 199 steps reach
    // level 201, the first beyond 200.
    for (int i = 0; i < 199; ++i) deepArraysAt += "/0";
    // The deep cases hold c_str() pointers, so those strings must not change from here on and must
    // outlive the table.
    const Case cases[] = {
        {"malformed", "{\n  \"name\": \"A\",\n  oops\n}", "/name", "malformed JSON", 3},
        {"number too large for a double",
         "{\"components\": [{\"type\": \"LoaderTestAllKinds\",\n  \"f\":\n  1e999}]}", "/components/0/f",
         "number out of range: number overflow parsing '1e999'", 3},
        {"int out of range", R"({"components": [{"type": "LoaderTestAllKinds", "i": 3000000000}]})",
         "/components/0/i", "out of range: 3000000000 does not fit an int (-2147483648 to 2147483647)"},
        {"unsigned out of range", R"({"components": [{"type": "LoaderTestAllKinds", "u": 1e20}]})",
         "/components/0/u", "out of range: 1e+20 does not fit an unsigned int"},
        {"float out of range", R"({"components": [{"type": "LoaderTestAllKinds", "f": -1e39}]})",
         "/components/0/f", "out of range: -1e+39 is too large for a float"},
        {"vector element out of range",
         R"({"components": [{"type": "LoaderTestAllKinds", "v3": [0, 1e39, 0]}]})", "/components/0/v3/1",
         "too large for a float"},
        {"duplicate key", R"({"name": "A", "tag": "T", "name": "B"})", "/name", "duplicate key 'name'"},
        {"objects nested too deep", deepObjects.c_str(), deepObjectsAt.c_str(),
         "scene objects nested deeper than 64 levels"},
        {"arrays nested too deep", deepArrays.c_str(), deepArraysAt.c_str(), "nested deeper than 200 levels"},
        {"unknown type", R"({"children": [{}, {"components": [{"type": "NoSuch"}]}]})",
         "/children/1/components/0/type", "unknown component type 'NoSuch'"},
        {"no type", R"({"components": [{"i": 1}]})", "/components/0", "needs a \"type\""},
        {"unknown field",
         R"({"children": [{}, {}, {"components": [{"type": "LoaderTestPeer"}, {"type": "LoaderTestAllKinds", "_bdy": 1}]}]})",
         "/children/2/components/1/_bdy", "unknown field '_bdy' of component type 'LoaderTestAllKinds'"},
        {"unknown object key", R"({"childs": []})", "/childs", "unknown key 'childs'"},
        {"string for int", R"({"components": [{"type": "LoaderTestAllKinds", "i": "x"}]})", "/components/0/i",
         "wrong type: expected int"},
        {"fraction for int", R"({"components": [{"type": "LoaderTestAllKinds", "i": 1.5}]})",
         "/components/0/i", "whole number"},
        {"negative unsigned", R"({"components": [{"type": "LoaderTestAllKinds", "u": -1}]})",
         "/components/0/u", "negative"},
        {"short vector", R"({"components": [{"type": "LoaderTestAllKinds", "v3": [1, 2]}]})",
         "/components/0/v3", "2 elements"},
        {"bad element", R"({"components": [{"type": "LoaderTestAllKinds", "ints": [1, "two"]}]})",
         "/components/0/ints/1", "expected int"},
        {"record field", R"({"components": [{"type": "LoaderTestAllKinds", "recs": [{"a": 1}, {"zz": 1}]}]})",
         "/components/0/recs/1/zz", "unknown field 'zz' of a record"},
        {"enum name", R"({"components": [{"type": "LoaderTestAllKinds", "e": "Happy"}]})", "/components/0/e",
         "unknown enum name 'Happy' (one of: Calm, Angry)"},
        {"ref shape", R"({"components": [{"type": "LoaderTestAllKinds", "obj": "A"}]})", "/components/0/obj",
         "expected reference to a scene object"},
        {"missing ref", R"({"components": [{"type": "LoaderTestAllKinds", "obj": {"ref": "A/Nope"}}]})",
         "/components/0/obj/ref", "missing reference: no object at path 'A/Nope'"},
        {"ref without component", R"({"components": [{"type": "LoaderTestAllKinds", "peer": {"ref": ""}}]})",
         "/components/0/peer", "has no component of type LoaderTestPeer"},
        {"ref not a rect", R"({"components": [{"type": "LoaderTestAllKinds", "ui": {"ref": ""}}]})",
         "/components/0/ui", "no transform of type UiRect"},
        {"missing template",
         R"({"components": [{"type": "LoaderTestAllKinds", "peer": {"template": "Gone"}}]})",
         "/components/0/peer/template", "missing template 'Gone'"},
        {"template lacks component",
         R"({"components": [{"type": "LoaderTestAllKinds", "peer": {"template": "Templates/Plain"}}]})",
         "/components/0/peer", "template 'Templates/Plain' has no component of type LoaderTestPeer"},
        {"circular templates",
         R"({"components": [{"type": "LoaderTestPeer", "other": {"template": "Templates/LoopA"}}]})",
         "/components/0/other/template", "circular"},
        {"missing asset", R"({"components": [{"type": "LoaderTestAllKinds", "asset": "bad"}]})",
         "/components/0/asset", "missing LoaderTestAsset 'bad': no such asset"},
        {"layer", R"({"layer": 40})", "/layer", "layer number"},
        {"missing file", nullptr, "", "missing file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the case that writes no file would load the text of the case before it.
        std::filesystem::remove(dir / "Broken.json");
        if (c.file) Write("Broken", c.file);
        // Counted anew for each case, so leftovers are blamed on the input that caused them.
        size_t liveBefore = ctx.scene().objectCount();
        // The record is emptied so that a message from an earlier case cannot satisfy the log
        // check below.
        ctx.log.ClearRecord();
        DataError e;
        SceneObject* got = DataLoader::LoadFile(ctx.scene(), ctx.resources(), "Broken", nullptr, &e);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(e.file, "Broken.json");
        EXPECT_EQ(e.pointer, c.pointer);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        EXPECT_EQ(e.line, c.line);
        if (c.line) {
            EXPECT_EQ(e.column, 3);
        }
        EXPECT_EQ(ctx.scene().objectCount(), liveBefore);  // nothing half-built is left behind
        // The error handed to the caller and the one in the log must be the same text.
        EXPECT_TRUE(ctx.log.Contains(e.ToString())) << e.ToString();
    }
}

TEST_F(DataLoaderTest, BadTemplateFailsThroughResourcesWithoutLeftovers) {
    // The child is valid and only the component is wrong, so there is something that could be left
    // half-built in the template store.
    Write("Bad", R"({"children": [{"name": "Kid"}], "components": [{"type": "NoSuch"}]})");
    std::string why;
    EXPECT_EQ(ctx.resources().LoadTemplate("Bad", &why), nullptr);
    EXPECT_NE(why.find("Bad.json"), std::string::npos) << why;
    EXPECT_NE(why.find("unknown component type 'NoSuch'"), std::string::npos) << why;
    EXPECT_EQ(ctx.templates().objectCount(), 0u);
    // The parent step leads above the asset root, and the message must say so and not merely
    // report a missing file.
    EXPECT_EQ(ctx.resources().LoadTemplate("../etc/passwd", &why), nullptr);
    EXPECT_NE(why.find("leaves the asset folder"), std::string::npos) << why;
}

TEST_F(DataLoaderTest, RecordListsReadPlainRecords) {
    Write("levels", R"([{"名前": "Arena01", "count": 3, "flag": true}, {"名前": "Arena02"}])");
    std::vector<Record> list;
    // The file is an array at the top level, and each element is read through Record's field list,
    // with no components or objects involved.
    ASSERT_TRUE(DataLoader::LoadRecords("levels", list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Arena01");
    EXPECT_EQ(list[0].count, 3u);
    EXPECT_TRUE(list[0].flag);
    EXPECT_EQ(list[1].count, 1u);  // defaults stay where the file is silent

    // Rewrites the same file, so the second read must see the new text and not a remembered
    // result. The first element is valid and the second is not, which puts the failure midway
    // through the list.
    Write("levels", R"([{"名前": "Arena01"}, {"count": "many"}])");
    DataError e;
    // Starts from the good list, whose first count is 3. Had the first new record been stored
    // before the failure, that count would have dropped to the default 1.
    std::vector<Record> kept = list;
    EXPECT_FALSE(DataLoader::LoadRecords("levels", kept, &e));
    EXPECT_EQ(e.pointer, "/1/count");
    EXPECT_EQ(kept.size(), 2u);  // a failed read leaves the list as it was
    EXPECT_EQ(kept[0].count, 3u);
}
