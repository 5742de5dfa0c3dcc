// The cost of one frame: per behaviour that updates a counter text, and with
// many timed sequences waiting (which must cost nothing per frame).
#include <benchmark/benchmark.h>


#include "platform/engine/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A HUD counter: every frame, the text shows a decimal number.
class Counter : public engine::Behaviour {
public:
    engine::Text* text = nullptr;
    int value = 0;
    void update() override { text->text = std::to_string(++value); }
};

void BM_FrameWithCounterBehaviours(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = world.create_object("counter");
        auto& c = o.add_component<Counter>();
        c.text = &o.add_component<engine::Text>("0");
        world.spawn(o);
    }
    world.step(kFrame);  // starts
    for (auto _ : state) world.step(kFrame);
    state.counters["per_behaviour"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithCounterBehaviours)->Arg(10)->Arg(100)->Arg(1000);

class Waiter : public engine::Behaviour {
public:
    engine::Sequence LongWait() { co_await engine::wait_seconds(1e9); }
};

void BM_FrameWithWaitingSequences(benchmark::State& state) {
    const auto n = state.range(0);
    engine::World world;
    engine::GameObject& o = world.create_object("waiter");
    auto& w = o.add_component<Waiter>();
    world.spawn(o);
    for (std::int64_t i = 0; i < n; ++i) w.start_sequence("LongWait", w.LongWait());
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
    state.counters["waiting"] = double(world.sequences().size());
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(0)->Arg(1000)->Arg(100000);

}  // namespace
