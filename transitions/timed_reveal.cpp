/*
 * Runs reveals as a coroutine whose pauses add up: 1 and 0.5 reveal at about 1 and 1.5 seconds.
 */
#include "transitions/timed_reveal.h"

#include "transitions/reveal_step.h"

namespace commando {

// The steps are taken by value so they live across the waits; world is a reference and must
// outlive the sequence.
engine::Sequence timed_reveal(engine::World& world, std::vector<RevealStep> steps,
                              std::function<void()> after_last) {
    for (const RevealStep& step : steps) {
        co_await engine::wait_seconds(step.pause_before);
        reveal(world, step.object);
    }
    if (after_last) after_last();
}

}  // namespace commando
