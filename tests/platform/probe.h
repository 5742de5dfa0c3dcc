#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace testing_support {

// A behaviour that writes every lifecycle call into a shared journal as
// "<object>.<hook>", so a test can compare the exact order of calls.
class Probe : public engine::Behaviour {
public:
    explicit Probe(std::vector<std::string>& journal) : journal_(&journal) {}

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { note("fixed_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_trigger_enter(engine::GameObject& other) override { note("trigger:" + other.name() + "/" + other.tag()); }

    void note(const std::string& what) { journal_->push_back(game_object().name() + "." + what); }

private:
    std::vector<std::string>* journal_;
};

// A world with a journal, and live objects made the way a scene or a copy
// makes them.
class WorldFixture : public testing::Test {
protected:
    engine::World world;
    std::vector<std::string> journal;

    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        engine::GameObject& o = world.create_object(name, parent);
        o.set_active(active);
        if (!parent) world.spawn(o);
        return o;
    }
    Probe& probe(engine::GameObject& o) { return o.add_component<Probe>(journal); }
};

// The entries of a journal that start with a prefix (one object's calls).
inline std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : journal)
        if (e.starts_with(prefix)) out.push_back(e);
    return out;
}

// The journal without the physics steps that frames of 1/60 s bring along.
inline std::vector<std::string> without_physics(const std::vector<std::string>& journal) {
    std::vector<std::string> out;
    for (const auto& e : journal)
        if (!e.ends_with(".fixed_update")) out.push_back(e);
    return out;
}

}  // namespace testing_support
