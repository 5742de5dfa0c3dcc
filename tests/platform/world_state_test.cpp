// The state the game keeps under static names lives in the World: two
// Worlds never share it, and the current World is the one they resolve to.
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/engine/behaviour.h"
#include "platform/engine/world.h"
#include "platform/engine/world_static.h"

namespace {

struct Tally {
    int frames = 0;
    int start = 7;
};

class Counter : public engine::Behaviour {
public:
    static inline const engine::WorldRef<Counter> instance;
    static inline const engine::WorldField<&Tally::frames> frames;

    void awake() override { instance = this; }
    void update() override { ++frames; }
};

void build(engine::World& world) {
    world.register_scene("S", [](engine::World& w) { w.create_object("Counter").add_component<Counter>(); });
    world.load_scene_now("S");
}

TEST(WorldState, TwoWorldsKeepTheirOwnInstanceAndFieldsWhileTheyRunInTurn) {
    engine::World a;
    engine::World b;
    build(a);
    build(b);
    for (int i = 0; i < 3; ++i) a.step(engine::World::kFixedStep);
    b.step(engine::World::kFixedStep);
    {
        const engine::World::Use use(a);
        EXPECT_EQ(Counter::frames, 3);
        ASSERT_TRUE(Counter::instance);
        EXPECT_EQ(&Counter::instance->world(), &a);
    }
    {
        const engine::World::Use use(b);
        EXPECT_EQ(Counter::frames, 1);
        ASSERT_TRUE(Counter::instance);
        EXPECT_EQ(&Counter::instance->world(), &b);
    }
    EXPECT_EQ(&engine::World::current(), &b) << "outside a Use, the newest World";
}

TEST(WorldState, ANewWorldStartsAfreshAndTheOlderIsCurrentAgainOnceItIsGone) {
    engine::World a;
    build(a);
    a.local<Tally>().start = 1;
    {
        engine::World b;
        EXPECT_EQ(&engine::World::current(), &b);
        EXPECT_EQ(b.local<Tally>().start, 7);
        EXPECT_FALSE(Counter::instance) << "b has no Counter of its own";
        {
            const engine::World::Use use(a);
            EXPECT_TRUE(Counter::instance);
        }
    }
    EXPECT_EQ(&engine::World::current(), &a);
    EXPECT_EQ(a.local<Tally>().start, 1);
    EXPECT_TRUE(Counter::instance);
}

TEST(WorldState, AStaticNameWithNoLiveWorldIsAnError) {
    EXPECT_THROW(engine::World::current(), std::logic_error);
    EXPECT_THROW(static_cast<void>(Counter::instance.get()), std::logic_error);
}

struct Ledger : engine::Service {};
struct AuditedLedger : Ledger {};
struct Clock : engine::Service {};

// Services are found by kind, a base kind finding the first service of a
// kind derived from it; each World answers with its own, and a service
// added after a kind was asked for and missing is found from then on.
TEST(WorldState, EachWorldFindsItsOwnServicesAndOnesAddedAfterAMiss) {
    engine::World a;
    engine::World b;
    EXPECT_EQ(a.service<Ledger>(), nullptr);
    EXPECT_EQ(a.service<Clock>(), nullptr);
    AuditedLedger& ledger_a = a.add_service(std::make_shared<AuditedLedger>());
    Ledger& ledger_b = b.add_service(std::make_shared<Ledger>());
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(a.service<Ledger>(), &ledger_a);
        EXPECT_EQ(a.service<AuditedLedger>(), &ledger_a);
        EXPECT_EQ(b.service<Ledger>(), &ledger_b);
        EXPECT_EQ(b.service<AuditedLedger>(), nullptr);
        EXPECT_EQ(a.service<Clock>(), nullptr);
    }
    Clock& clock = a.add_service(std::make_shared<Clock>());
    EXPECT_EQ(a.service<Clock>(), &clock);
    EXPECT_EQ(b.service<Clock>(), nullptr);
}

}  // namespace
