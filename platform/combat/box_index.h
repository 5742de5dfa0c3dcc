#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/combat/level_map.h"
#include "platform/engine/math.h"

namespace combat {

// A level's boxes sorted into squares of the ground, so that a body's move
// reads the few boxes near it instead of all of them. The answer is the one
// push_out_of_boxes gives over every box: the same boxes are tried, in the
// same order, by the same test.
class BoxIndex {
public:
    // The widest body the index answers for; wider ones try every box.
    static constexpr double kWidestBody = 0.5;

    BoxIndex() = default;
    // Over the map's boxes, which must outlive it.
    explicit BoxIndex(const LevelMap& map);

    // push_out_of_boxes over the level's boxes.
    void push_out(engine::Vec3& centre, double radius) const;

private:
    int column_of(double x) const;
    int row_of(double z) const;

    std::span<const Obstacle> boxes_;
    double min_x_ = 0, min_z_ = 0, cell_ = 4;
    int columns_ = 0, rows_ = 0;
    // Per square, the boxes (ascending) that come within kWidestBody and a
    // pushed body's room of it: starts_ into numbers_, one more than squares.
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> numbers_;
};

}  // namespace combat
