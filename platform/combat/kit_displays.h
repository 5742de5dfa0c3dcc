#pragma once

#include <string>

#include "platform/engine/behaviour.h"

// The kit's own health and ammunition displays: text widgets on children of
// the player object. Each refreshes its text when the value it shows changes
// (and on its first frame), and hands the new text to the game.
namespace combat {

class FirstPersonPlayer;

// "Health : 0" once health has fallen below zero, else the whole hit points.
std::string health_display_text(double hit_points);

class HealthDisplay : public engine::Behaviour {
public:
    void update() override;

private:
    bool shown_ = false;
    double shown_value_ = 0;
};

class AmmoDisplay : public engine::Behaviour {
public:
    void update() override;

private:
    bool shown_ = false;
    std::string shown_text_;
    int shown_slot_ = -1;
};

}  // namespace combat
