// The scene model: lookup, clone, re-parenting, destruction and the engine's moments.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::SceneObject;

namespace {

// Depth first the counters read 1, 2, 3, so a count tells which instance a lookup returned. The
// two children of B share a name, and the first is inactive.
const char* kLookupScene = R"({"objects": [
  {"name": "A", "active": false, "components": [{"type": "Counter", "count": 1}],
   "children": [{"name": "A1", "components": [{"type": "Counter", "count": 2}]}]},
  {"name": "B", "components": [{"type": "Counter", "count": 3}],
   "children": [{"name": "Same", "active": false}, {"name": "Same"}]}
]})";

}  // namespace

TEST(SceneLookup, FindsTheFirstLiveInstanceDepthFirstActiveOrNot) {
    TestRuntime t;
    auto& scene = t.load(kLookupScene);
    // A is inactive and still found first.
    ASSERT_NE(scene.find<Counter>(), nullptr);
    EXPECT_EQ(scene.find<Counter>()->count, 1);

    // Pending destruction counts as destroyed: A and its child drop out at once.
    t.at("/A").destroy();
    ASSERT_NE(scene.find<Counter>(), nullptr);
    EXPECT_EQ(scene.find<Counter>()->count, 3);
    // The frame carries out the pending destruction; after it the path leads nowhere either.
    t.runtime.frame();
    EXPECT_EQ(scene.at("/A"), nullptr);

    t.at("/B").destroy();
    EXPECT_EQ(scene.find<Counter>(), nullptr);
    // require looks up like find, but a miss also writes a warning.
    EXPECT_EQ(scene.require<Counter>(), nullptr);
    auto lines = t.log_lines();
    // ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "W: Scene lookup found no Counter");
}

TEST(SceneLookup, ActiveObjectByNameAndComponentInChildren) {
    TestRuntime t;
    auto& scene = t.load(kLookupScene);
    // The first "Same" is inactive: the active one is the second.
    SceneObject* same = scene.find_active("Same");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->sibling_index(), 1);
    // The index in brackets counts from 0, so [1] is the second Same.
    EXPECT_EQ(scene.path_of(*same), "/B/Same[1]");
    EXPECT_EQ(scene.at("/B/Same[1]"), same);
    // Objects under an inactive parent are not active in the tree.
    EXPECT_EQ(scene.find_active("A1"), nullptr);
    // Component search includes the object itself, then descendants, inactive ones too.
    EXPECT_EQ(t.at("/A").find_in_children<Counter>()->count, 1);
    t.at("/A").get<Counter>();
    EXPECT_EQ(t.at("/A/A1").find_in_children<Counter>()->count, 2);
    EXPECT_EQ(t.at("/B/Same").find_in_children<Counter>(), nullptr);
}

TEST(ScenePaths, EscapedNamesRoundTrip) {
    TestRuntime t;
    // In JSON \\c is one backslash and a c, so the name is a/b[1]\c, holding the three characters
    // a path has to escape. The child's empty name is a case of its own.
    auto& scene = t.load(R"({"objects": [{"name": "a/b[1]\\c", "children": [{"name": ""}]}]})");
    SceneObject* o = scene.root().child(0);
    std::string path = scene.path_of(*o);
    // As plain text the path is /a\/b\[1]\\c: slash, opening bracket and backslash get a
    // backslash, the closing bracket does not.
    EXPECT_EQ(path, "/a\\/b\\[1]\\\\c");
    EXPECT_EQ(scene.at(path), o);
    EXPECT_EQ(scene.at(scene.path_of(*o->child(0))), o->child(0));
    // In order: empty, no leading slash, an unknown name, an index that is no number, and an index
    // past the one object of that name.
    for (const char* bad : {"", "A", "/nothing", "/a\\/b\\[1]\\\\c[x]", "/a\\/b\\[1]\\\\c[1]"})
        EXPECT_EQ(scene.at(bad), nullptr) << bad;
}

TEST(SceneClone, RemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [
      {"name": "Outside", "components": [{"type": "Counter"}]},
      {"name": "Rows", "children": [
        {"name": "Template", "active": false, "components": [
          {"type": "Keeper", "target": "/Rows/Template/Label", "counter": "/Rows/Template/Label",
           "targets": ["/Outside", "/Rows/Template"],
           "entries": [{"title": "t", "year": 2019, "row": "/Rows/Template"}]},
          {"type": "Probe", "tag": "copy"}],
         "children": [{"name": "Label", "components": [{"type": "Counter", "count": 5}]}]}
      ]}
    ]})");
    SceneObject& tmpl = t.at("/Rows/Template");
    // Loading wrote a created moment too; once cleared, the list holds only what clone causes.
    moments().clear();
    SceneObject& copy = scene.clone(tmpl);
    copy.set_name("Row1");

    auto* h = copy.get<Keeper>();
    ASSERT_NE(h, nullptr);
    SceneObject* label = copy.child(0);
    // Label lies inside the copied tree, so the copy points at its own label. counter was given as
    // an object's path and holds that object's Counter, remapped likewise.
    EXPECT_EQ(h->target, label);
    EXPECT_EQ(h->counter, label->get<Counter>());
    EXPECT_EQ(label->get<Counter>()->count, 5);
    ASSERT_EQ(h->targets.size(), 2u);
    EXPECT_EQ(h->targets[0], &t.at("/Outside"));
    EXPECT_EQ(h->targets[1], &copy);
    EXPECT_EQ(h->entries.at(0).row, &copy);
    // The template is untouched.
    EXPECT_EQ(tmpl.get<Keeper>()->target, tmpl.child(0));

    // The copy got its created moment at once; its started moment waits until it is active.
    EXPECT_EQ(moments(), std::vector<std::string>{"created:copy"});
    // The copy took over the template's inactive state, so this frame starts nothing.
    t.runtime.frame();
    EXPECT_EQ(copy.get<Probe>()->started_count, 0);
    copy.set_active(true);
    t.runtime.frame();
    // The first frame after activation brings the started moment and a frame moment as well.
    EXPECT_EQ(copy.get<Probe>()->started_count, 1);
    EXPECT_EQ(copy.get<Probe>()->frame_count, 1);
}

TEST(SceneClone, UnderItselfCopiesOnlyTheOriginalTree) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [{"name": "T", "children": [{"name": "C"}]}]})");
    // Cloned into the very tree being copied. T then has C and the copy, 2 children; the copy has
    // C alone, as it must not contain itself.
    SceneObject& copy = scene.clone(t.at("/T"), &t.at("/T"));
    EXPECT_EQ(t.at("/T").child_count(), 2);
    EXPECT_EQ(copy.child_count(), 1);
    EXPECT_EQ(copy.parent(), &t.at("/T"));
}

TEST(SceneReparent, KeepsWorldPositionWhenAskedAndLocalValuesOtherwise) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [
      {"name": "Left", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                "position": [100.0, 200.0, 0.0], "size_delta": [400.0, 400.0]},
       "children": [{"name": "Item", "rect": {"position": [10.0, 20.0, 0.0], "size_delta": [50.0, 50.0]}}]},
      {"name": "Right", "rect": {"anchor_min": [1.0, 1.0], "anchor_max": [1.0, 1.0],
                                 "position": [-300.0, -500.0, 0.0], "scale": [2.0, 2.0, 1.0]}}
    ]})");
    EXPECT_EQ(scene.root_size(), (platform::Vec2{1080, 1920}));
    SceneObject& item = t.at("/Left/Item");
    // Left's rect spans (100,200)-(500,600); Item sits at its centre plus (10, 20).
    EXPECT_EQ(item.rect()->world_position(), (platform::Vec2{310, 420}));

    // Right is scaled by 2, so keeping the world scale at 1 means a local scale of 0.5. The way
    // through that scale can cost float precision, hence the tolerances below.
    item.set_parent(&t.at("/Right"), true);
    EXPECT_EQ(item.parent(), &t.at("/Right"));
    auto p = item.rect()->world_position();
    EXPECT_NEAR(p.x, 310, 1e-3);
    EXPECT_NEAR(p.y, 420, 1e-3);
    EXPECT_NEAR(item.rect()->world_scale().x, 1, 1e-6);

    item.set_parent(&t.at("/Left"), false);
    // Local values kept: the anchored position is whatever keeping the world position made it.
    auto local = item.rect()->position;
    item.set_parent(&t.at("/Right"), false);
    // Exact here, since the local value is carried over as it is; Item moves in the world instead.
    EXPECT_EQ(item.rect()->position, local);

    // A parent cannot move under its own child.
    t.at("/Right").set_parent(&t.at("/Right/Item"), false);
    // The refused move leaves the parent as it was, so no cycle arises.
    EXPECT_EQ(t.at("/Right").parent(), &scene.root());
}

TEST(SceneLayout, StretchedAnchorsFollowTheRootSize) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [
      {"name": "Full", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [-40.0, -40.0]}}
    ]})");
    auto* r = t.at("/Full").rect();
    // Anchors 0 to 1 span the whole root and size_delta is added: 1080 - 40 = 1040 wide, 1920 - 40
    // = 1880 high.
    EXPECT_EQ(r->width(), 1040);
    EXPECT_EQ(r->height(), 1880);
    scene.set_root_size({1920, 1080});
    // No frame runs in between: the width already follows the new root size, 1920 - 40 = 1880.
    EXPECT_EQ(r->width(), 1880);
    EXPECT_EQ(r->world_position(), (platform::Vec2{960, 540}));
    // set_size takes the resulting size. Were 100 taken as size_delta, the width would be 1920 +
    // 100 = 2020.
    r->set_size({100, 100});
    EXPECT_EQ(r->width(), 100);
}

TEST(SceneMoments, StartedOnceForActiveObjectsBeforeCommandsAndFramesOnlyWhileActive) {
    TestRuntime t;
    moments().clear();
    t.load(R"({"objects": [
      {"name": "On", "components": [{"type": "Probe", "tag": "on"}]},
      {"name": "Off", "active": false, "children": [{"name": "Inner", "components": [{"type": "Probe", "tag": "inner"}]}]}
    ]})");
    // Created for every component at load, active or not.
    EXPECT_EQ(moments(), (std::vector<std::string>{"created:on", "created:inner"}));
    moments().clear();

    t.runtime.settle();  // what the script runner does before each command
    // settle gives the started moment but no frame moment; Inner waits because its parent is
    // inactive.
    EXPECT_EQ(moments(), std::vector<std::string>{"started:on"});
    t.runtime.frame();
    t.runtime.frame();
    auto* on = t.at("/On").get<Probe>();
    auto* inner = t.at("/Off/Inner").get<Probe>();
    EXPECT_EQ(on->started_count, 1);
    EXPECT_EQ(on->frame_count, 2);
    EXPECT_EQ(inner->started_count, 0);

    // Inner is active in itself and becomes active in the tree through its parent, with no call on
    // Inner.
    t.at("/Off").set_active(true);
    t.at("/On").set_active(false);
    t.runtime.frame();
    EXPECT_EQ(inner->started_count, 1);
    EXPECT_EQ(inner->frame_count, 1);
    EXPECT_EQ(on->frame_count, 2);
    // Active again, On goes on from 2 frames to 3 but is not started a second time.
    t.at("/On").set_active(true);
    t.runtime.frame();
    EXPECT_EQ(on->started_count, 1);
    EXPECT_EQ(on->frame_count, 3);
}

TEST(SceneDestruction, ReferencesToWhatWentBecomeNullWhatStaysIsKept) {
    TestRuntime t;
    t.load(R"({"objects": [
      {"name": "Stay", "components": [{"type": "Counter"}]},
      {"name": "Gone", "children": [{"name": "Label", "components": [{"type": "Counter", "count": 5}]}]},
      {"name": "Holder", "components": [
        {"type": "Keeper", "target": "/Gone/Label", "counter": "/Gone/Label", "targets": ["/Gone", "/Stay"],
         "entries": [{"title": "t", "year": 2019, "row": "/Gone"}, {"title": "u", "year": 2020, "row": "/Stay"}]},
        {"type": "Control", "bindings": [{"target": "/Gone/Label", "type": "Counter", "op": "Add", "arg": 1}]}]}
    ]})");
    SceneObject& stay = t.at("/Stay");
    t.at("/Gone").destroy();
    // Until the frame ends the references still name the object, whose destruction is pending.
    auto* k = t.at("/Holder").get<Keeper>();
    EXPECT_NE(k->target, nullptr);
    t.runtime.frame();
    EXPECT_EQ(k->target, nullptr);
    EXPECT_EQ(k->counter, nullptr);
    // The entry becomes null in place rather than being erased, so the others keep their
    // positions.
    EXPECT_EQ(k->targets, (std::vector<SceneObject*>{nullptr, &stay}));
    ASSERT_EQ(k->entries.size(), 2u);
    EXPECT_EQ(k->entries[0].row, nullptr);
    EXPECT_EQ(k->entries[1].row, &stay);
    // Bindings of the platform's own Control are cleared like the fields of a test component.
    EXPECT_EQ(t.at("/Holder").get<platform::Control>()->bindings.at(0).target, nullptr);
    // A press on the control now finds no target and changes nothing.
    EXPECT_EQ(t.play("press /Holder\n").code, 0);
}
