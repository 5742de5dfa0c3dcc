/*
 * Checks the object tree of a world: activation through parents, lookup by name, deferred
 * destruction, handles that empty themselves, and copies made by builder functions. Objects belong
 * to the world and tests hold plain references to them, which stay usable until the step that
 * carries out a destroy. After that step a test may look at an object through a Ref alone, as the
 * Ref then reads as null. Where hooks matter, probes log them in the fixture's journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "tests/platform/probe.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;
using testing::ElementsAre;
using testing_support::only;
using testing_support::Probe;

constexpr double kFrame = 1.0 / 60;

using Objects = testing_support::WorldFixture;

TEST_F(Objects, ActiveInHierarchyNeedsItselfAndEveryAncestor) {
    GameObject& root = make("root");
    GameObject& mid = make("mid", &root);
    GameObject& leaf = make("leaf", &mid);
    struct Step {
        GameObject* target;
        bool active;
        bool root, mid, leaf;  // expected active in hierarchy afterwards
    };
    // The steps act on one tree, each starting from the flags the last one left. In the fifth, the
    // leaf is switched on under a hidden root: its own flag is set but it stays inactive in the
    // hierarchy. Showing the root in the sixth then brings back all three.
    const Step steps[] = {
        {&mid, false, true, false, false}, {&leaf, false, true, false, false}, {&mid, true, true, true, false},
        {&root, false, false, false, false}, {&leaf, true, false, false, false}, {&root, true, true, true, true},
    };
    for (const Step& s : steps) {
        s.target->set_active(s.active);
        EXPECT_EQ(s.target->active_self(), s.active);
        EXPECT_EQ(root.active_in_hierarchy(), s.root);
        EXPECT_EQ(mid.active_in_hierarchy(), s.mid);
        EXPECT_EQ(leaf.active_in_hierarchy(), s.leaf);
    }
    leaf.hide();
    EXPECT_FALSE(leaf.active_self()) << "hide sets the own flag";
    leaf.show();
    EXPECT_TRUE(leaf.active_self());
}

TEST_F(Objects, CarriesNameTagLayerAndTransform) {
    GameObject& o = make("tank");
    EXPECT_EQ(o.tag(), "Untagged");
    EXPECT_EQ(o.layer(), 0);
    EXPECT_EQ(o.position, (engine::Vec3{}));
    EXPECT_EQ(o.rotation, (engine::Quat{0, 0, 0, 1}));
    o.set_tag("tank");
    o.set_layer(5);
    o.position = {1, 2, 3};
    EXPECT_EQ(o.tag(), "tank");
    EXPECT_EQ(o.layer(), 5);
    EXPECT_EQ(o.position.y, 2);
    EXPECT_FALSE(o.survives_scene_loads());
    o.mark_survives_scene_loads();
    EXPECT_TRUE(o.survives_scene_loads());
}

TEST_F(Objects, ChildrenKeepTheirOrderAndFirstChildIsIndexZero) {
    GameObject& panel = make("panel");
    GameObject& a = make("a", &panel);
    GameObject& b = make("b", &panel);
    EXPECT_EQ(panel.child(0), &a);
    EXPECT_EQ(panel.child(1), &b);
    // An index past the last child gives null, as does index 0 on an object without children
    // below.
    EXPECT_EQ(panel.child(2), nullptr);
    EXPECT_EQ(a.parent(), &panel);
    // Detaching a child closes the gap, so `b` moves from index 1 to index 0. Code that walks
    // children by index must allow for this.
    a.set_parent(nullptr);
    EXPECT_EQ(panel.child(0), &b);
    EXPECT_EQ(make("empty").child(0), nullptr);
}

TEST_F(Objects, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& hidden = make("hidden", nullptr, false);
    GameObject& o = make("o");
    probe(o);
    // Changes the parent and leaves the object's own flag alone; the activation in the hierarchy
    // follows from the new ancestors. Moving back enables it again without a second awake.
    o.set_parent(&hidden);
    EXPECT_FALSE(o.active_in_hierarchy());
    o.set_parent(nullptr);
    EXPECT_THAT(journal, ElementsAre("o.awake", "o.on_enable", "o.on_disable", "o.on_enable"));
}

TEST_F(Objects, ReparentingUnderItsOwnDescendantIsRefused) {
    GameObject& a = make("a");
    GameObject& b = make("b", &a);
    // Accepting this would make a loop, with each object the other's ancestor, and a walk up the
    // parents would not end. The call is refused without an exception and both links stay as they
    // were. An object as its own parent is the same loop with one member.
    a.set_parent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    a.set_parent(&a);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(Objects, FindSeesOnlyActiveInHierarchyObjectsInSceneOrder) {
    GameObject& first = make("M4_Fire");
    GameObject& holder = make("holder");
    GameObject& second = make("M4_Fire", &holder);
    EXPECT_EQ(world.find("M4_Fire"), &first);
    // With the first match hidden, the search goes on to the next object of that name instead of
    // giving up.
    first.hide();
    EXPECT_EQ(world.find("M4_Fire"), &second);
    holder.hide();
    EXPECT_EQ(world.find("M4_Fire"), nullptr) << "an active child of a hidden parent is not found";
    holder.show();
    world.destroy(second);
    EXPECT_EQ(world.find("M4_Fire"), nullptr) << "a destroyed object leaves finds at once";
    EXPECT_EQ(world.find("m4_fire"), nullptr);
}

TEST_F(Objects, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    GameObject& parent = make("parent");
    GameObject& child = make("child", &parent);
    probe(parent);
    probe(child);
    world.step(kFrame);
    journal.clear();
    // Handles are taken while everything is alive. They are what the test reads after the second
    // step, when the plain references no longer point to living objects.
    Ref<GameObject> parent_ref(&parent);
    Ref<GameObject> child_ref(&child);
    Ref<Probe> component_ref(child.get_component<Probe>());

    world.destroy(parent);
    EXPECT_TRUE(parent_ref) << "the object lives until the end of the frame";
    // The mark reaches the child at once, within the destroy call on its parent; only the removal
    // waits.
    EXPECT_TRUE(child.pending_destroy());
    EXPECT_EQ(world.find("child"), nullptr);
    EXPECT_THAT(journal, testing::IsEmpty());
    world.destroy(parent);  // twice is once

    world.step(kFrame);
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref);
    EXPECT_FALSE(component_ref);
    EXPECT_EQ(component_ref.get(), nullptr);
    // The second destroy adds no entries. There are no updates either, since objects marked for
    // destruction are skipped in their last frame.
    EXPECT_THAT(journal, ElementsAre("parent.on_disable", "child.on_disable", "parent.on_destroy", "child.on_destroy"));
}

TEST_F(Objects, DestroyingAChildLeavesTheParent) {
    GameObject& parent = make("parent");
    GameObject& child = make("child", &parent);
    make("other", &parent);
    world.destroy(child);
    world.step(kFrame);
    // Asserts instead of expecting, because the next line dereferences the pointer. The remaining
    // child has moved up to index 0.
    ASSERT_NE(parent.child(0), nullptr);
    EXPECT_EQ(parent.child(0)->name(), "other");
    EXPECT_EQ(world.find("parent"), &parent);
}

// A controller that publishes itself, the way the game's singletons do.
class Published : public engine::Behaviour {
public:
    // One field for the whole program, so it outlives the world of each test. It is a Ref because
    // a raw pointer would dangle once the object is destroyed.
    static inline Ref<Published> instance;
    int calls = 0;
    // Runs inside add_component when the object is active, so the field is set without a step. It
    // replaces an earlier instance without a check, so the newest one wins.
    void awake() override { instance = this; }
    void poke() { ++calls; }
};

TEST_F(Objects, StaticInstanceReadsEmptyOnceItsObjectIsDestroyed) {
    GameObject& o = make("menu");
    o.add_component<Published>();
    ASSERT_TRUE(Published::instance);
    Published::instance->poke();
    world.destroy(o);
    world.step(kFrame);
    EXPECT_FALSE(Published::instance);
    // Calls the arrow operator by name to get at its pointer; the usual arrow syntax would go on
    // to dereference null.
    EXPECT_EQ(Published::instance.operator->(), nullptr);
    if (auto* p = Published::instance.get()) p->poke();  // the checked call path is simply skipped

    // Null-safe show and hide through an empty handle.
    engine::ObjectRef gone(&make("gone"));
    world.destroy(*gone.get());
    world.step(kFrame);
    engine::show(gone);
    engine::hide(gone);
    EXPECT_TRUE(gone.empty());
}

TEST_F(Objects, NewestInstanceOverwritesTheStaticField) {
    GameObject& a = make("a");
    a.add_component<Published>();
    GameObject& b = make("b");
    b.add_component<Published>();
    EXPECT_EQ(Published::instance.get(), b.get_component<Published>());
    // Destroys the newer of the two while `a` and its component are still alive, so an instance to
    // fall back to does exist.
    world.destroy(b);
    world.step(kFrame);
    EXPECT_FALSE(Published::instance) << "the field does not fall back to an older instance";
}

class Marker : public engine::Behaviour {
public:
    int value = 0;
};

// Stands in for a stored template: instantiate runs it once per copy, so each copy gets its own
// component and child. It leaves out position, rotation and spawning, which instantiate takes care
// of.
GameObject& build_fade(World& w) {
    GameObject& root = w.create_object("Fade");
    root.add_component<Marker>();
    w.create_object("Tint", &root);
    return root;
}

TEST_F(Objects, InstantiateMakesAnIndependentLiveCopyAtThePositionAndRotation) {
    GameObject& a = world.instantiate(build_fade, {1, 2, 3}, {0, 1, 0, 0});
    GameObject& b = world.instantiate(build_fade, {4, 5, 6}, {});
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.position, (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(a.rotation, (engine::Quat{0, 1, 0, 0}));
    EXPECT_EQ(b.position, (engine::Vec3{4, 5, 6}));
    // Writes to one copy and reads the other, to show that they share no component.
    a.get_component<Marker>()->value = 7;
    EXPECT_EQ(b.get_component<Marker>()->value, 0);
    EXPECT_NE(a.child(0), b.child(0));
    EXPECT_TRUE(a.live());
    // Both copies have the same name, so the earlier one is found until it is destroyed.
    EXPECT_EQ(world.find("Fade"), &a);
    world.destroy(a);
    world.step(kFrame);
    EXPECT_EQ(world.find("Fade"), &b);
}

TEST_F(Objects, CopiedBehavioursWakeAtCreationAndStartInTheNextFrame) {
    world.step(kFrame);
    // A builder can also be a lambda; this one captures the journal by reference to hand it to the
    // probe it creates.
    GameObject& copy = world.instantiate(
        [&](World& w) -> GameObject& {
            GameObject& o = w.create_object("copy");
            o.add_component<Probe>(journal);
            return o;
        },
        {}, {});
    EXPECT_THAT(journal, ElementsAre("copy.awake", "copy.on_enable"));
    world.step(kFrame);
    EXPECT_THAT(only(journal, "copy."), ElementsAre("copy.awake", "copy.on_enable", "copy.start", "copy.update"));
    EXPECT_TRUE(copy.live());
}

}  // namespace
