/*
 * Checks that a behaviour's handlers and fields can be reached by string name through a ClassInfo,
 * and that misuse ends in a ReflectionError naming class and member. Shop describes its members in
 * reflect(); the fixture spawns one live Shop, adds the description to the global registry, and
 * the tests compare what invoke, get and set do with the plain C++ members. The later tests cover
 * how the live instance of a class is found, with and without a static reference to it. Shop's
 * static members are shared by the whole process, so their values outlast a single test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace {

using engine::ClassInfo;
using engine::FieldKind;
using engine::FieldValue;
using engine::GameObject;
using engine::ReflectionError;
using engine::World;
using testing::HasSubstr;

// Holds one member for each field shape the tests cover: numbers, text, an optional, object
// references, an array of them and a component. It is described under the name "TestShop", and
// that name, not the C++ one, appears in error messages and registry lookups.
class Shop : public engine::Behaviour {
public:
    static inline engine::Ref<Shop> _instance;
    // The fixture does not reset this, so it stays 5 once a test has set it; a new test must not
    // count on starting from 1.
    static inline int gun_no = 1;
    int coins = 0;
    bool open = false;
    float speed = 100;
    std::string title = "STORE";
    // An empty optional travels through get and set as std::monostate, which keeps "no reward"
    // apart from an empty string.
    std::optional<std::string> reward;
    engine::Ref<GameObject> panel;
    std::vector<engine::Ref<GameObject>> levels;
    engine::Ref<engine::Text> counter;
    std::vector<std::string> calls;

    // Has run by the time a test body begins, without any step, so "_instance" can be read there
    // straight away.
    void awake() override { _instance = this; }
    void back_StorePanal() { calls.push_back("back"); }
    void GunBtn_clicked(int n) { calls.push_back("gun" + std::to_string(n)); }

    static const ClassInfo& reflect() {
        // Built on the first call and then kept, so each caller sees the same address; the
        // registry test compares addresses and relies on that.
        static const ClassInfo info = engine::ClassBuilder<Shop>("TestShop")
                                          .handler("back_StorePanal", &Shop::back_StorePanal)
                                          .handler("GunBtn_clicked", &Shop::GunBtn_clicked)
                                          .field("coins", &Shop::coins)
                                          .field("open", &Shop::open)
                                          .field("speed", &Shop::speed)
                                          .field("title", &Shop::title)
                                          .field("reward", &Shop::reward)
                                          .field("panel", &Shop::panel)
                                          .field("levels", &Shop::levels)
                                          .field("counter", &Shop::counter)
                                          .static_field("gun_no", &Shop::gun_no)
                                          .instance("_instance", &Shop::_instance)
                                          .build();
        return info;
    }
    const ClassInfo* class_info() const override { return &reflect(); }
};

class Reflection : public testing::Test {
protected:
    // The members below are references into this world and are initialised in declaration order,
    // so the world has to stay first.
    World world;
    GameObject& object = world.create_object("shop");
    Shop& shop = object.add_component<Shop>();
    const ClassInfo& info = Shop::reflect();

    Reflection() {
        shop.panel = &world.create_object("StorePanal", &object);
        // The second slot is left empty on purpose: reading the array by name must keep it as a
        // null entry at index 1, not drop it.
        shop.levels = {&world.create_object("l1", &object), nullptr};
        shop.counter = &object.add_component<engine::Text>("0");
        world.spawn(object);
        // The fixture is constructed anew for each test while info stays the same object, so add
        // has to accept the same description repeatedly.
        engine::ClassRegistry::global().add(info);
    }
};

TEST_F(Reflection, HandlersAreCalledByNameWithTheirArgument) {
    // The argument is an optional int: nullopt stands for a call without one, and whether it is
    // given must match the handler's takes_int.
    info.invoke(shop, "back_StorePanal", std::nullopt);
    info.invoke(shop, "GunBtn_clicked", 4);
    EXPECT_EQ(shop.calls, (std::vector<std::string>{"back", "gun4"}));
    EXPECT_FALSE(info.handler("back_StorePanal").takes_int);
    EXPECT_TRUE(info.handler("GunBtn_clicked").takes_int);
}

TEST_F(Reflection, MisusedNamesAreClearErrors) {
    // The action is wrapped in a function so that it throws inside the try block of the loop, not
    // while the table is being built.
    struct Case {
        std::function<void()> action;
        const char* message;
    };
    // Names are case-sensitive, so "Coins" does not find coins. An object reference is readable
    // but refuses even an empty value, and a null instance is refused for a field that is not
    // static.
    const Case cases[] = {
        {[&] { info.invoke(shop, "Back_StorePanal", std::nullopt); }, "unknown handler TestShop.Back_StorePanal"},
        {[&] { info.invoke(shop, "GunBtn_clicked", std::nullopt); }, "TestShop.GunBtn_clicked takes an int argument"},
        {[&] { info.invoke(shop, "back_StorePanal", 1); }, "TestShop.back_StorePanal takes no argument"},
        {[&] { info.get(&shop, "Coins"); }, "unknown field TestShop.Coins"},
        {[&] { info.set(&shop, "coins", FieldValue(std::string("ten"))); }, "TestShop.coins: expected an int"},
        {[&] { info.set(&shop, "panel", FieldValue(std::monostate{})); }, "TestShop.panel cannot be set"},
        {[&] { info.set(nullptr, "coins", FieldValue(1)); }, "TestShop.coins needs a live instance"},
        {[&] { engine::ClassRegistry::global().get("NoSuchClass"); }, "unknown class NoSuchClass"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            // ADD_FAILURE records the failure and goes on, so one case that fails to throw does
            // not hide the results of those after it.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ReflectionError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    EXPECT_TRUE(shop.calls.empty()) << "a refused call runs nothing";
    EXPECT_EQ(shop.coins, 0);
}

TEST_F(Reflection, FieldsAreReadAndWrittenByName) {
    info.set(&shop, "coins", 1500);
    info.set(&shop, "open", true);
    info.set(&shop, "speed", 2.5);
    info.set(&shop, "speed", 3);  // an int is a number too
    info.set(&shop, "title", std::string("GUNS"));
    info.set(&shop, "reward", std::string("Get1Gun"));
    // A static field belongs to no object, so a null instance is accepted here, unlike for coins.
    info.set(nullptr, "gun_no", 5);
    EXPECT_EQ(shop.coins, 1500);
    EXPECT_TRUE(shop.open);
    EXPECT_FLOAT_EQ(shop.speed, 3);
    EXPECT_EQ(shop.title, "GUNS");
    EXPECT_EQ(shop.reward, "Get1Gun");
    EXPECT_EQ(Shop::gun_no, 5);
    info.set(&shop, "reward", std::monostate{});
    EXPECT_EQ(shop.reward, std::nullopt);

    EXPECT_EQ(std::get<int>(info.get(&shop, "coins")), 1500);
    EXPECT_EQ(std::get<GameObject*>(info.get(&shop, "panel"))->name(), "StorePanal");
    const auto levels = std::get<std::vector<GameObject*>>(info.get(&shop, "levels"));
    // Asserted rather than expected, because the next lines index into the vector.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->name(), "l1");
    EXPECT_EQ(levels[1], nullptr);
    // Any component field is read back as a plain Component pointer, so the comparison is by
    // address, not by the Text type.
    EXPECT_EQ(std::get<engine::Component*>(info.get(&shop, "counter")), shop.counter.get());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(info.get(&shop, "reward")));
    EXPECT_EQ(info.field("levels").kind, FieldKind::ObjectArray);
    EXPECT_EQ(info.field("counter").kind, FieldKind::Component);
    EXPECT_TRUE(info.field("gun_no").is_static);
}

TEST_F(Reflection, TheLiveInstanceIsTheStaticOneAndEmptiesWithIt) {
    EXPECT_EQ(info.live_instance(world), &shop);
    EXPECT_EQ(std::get<engine::Component*>(info.get(nullptr, "_instance")), &shop);
    EXPECT_EQ(engine::ClassRegistry::global().find("TestShop"), &info);
    // The step lets the destroy finish. After it the static reference reads as empty instead of
    // pointing at the dead Shop, so both ways of asking for the instance report none.
    world.destroy(object);
    world.step(1.0 / 60);
    EXPECT_EQ(info.live_instance(world), nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(info.get(nullptr, "_instance")));
}

// A class without a static instance: the first active one in scene order.
class Plain : public engine::Behaviour {
public:
    static const ClassInfo& reflect() {
        // Without an instance() entry there is no static reference to consult, so live_instance
        // has to search the world.
        static const ClassInfo info = engine::ClassBuilder<Plain>("Plain").build();
        return info;
    }
    const ClassInfo* class_info() const override { return &reflect(); }
};

TEST(ReflectionInstance, WithoutAStaticFieldTheFirstActiveInstanceServes) {
    World world;
    GameObject& hidden = world.create_object("a");
    hidden.add_component<Plain>();
    // The inactive object was created and is spawned first, so a search that ignored activity
    // would return its component instead of the one on "b".
    hidden.set_active(false);
    GameObject& shown = world.create_object("b");
    auto& live = shown.add_component<Plain>();
    world.spawn(hidden);
    world.spawn(shown);
    EXPECT_EQ(Plain::reflect().live_instance(world), &live);
    shown.hide();
    EXPECT_EQ(Plain::reflect().live_instance(world), nullptr);
}

TEST(ReflectionInstance, AButtonOnABehaviourWithoutHandlersIsAToolError) {
    World world;
    GameObject& o = world.create_object("o");
    auto& b = o.add_component<engine::Button>();
    // Does not override class_info, so there are no handlers to look the name up in. Binding is
    // accepted all the same, and the error comes when the button is invoked.
    struct Bare : engine::Behaviour {};
    b.bind(o.add_component<Bare>(), "anything");
    world.spawn(o);
    EXPECT_THROW(b.invoke(), ReflectionError);
}

}  // namespace
