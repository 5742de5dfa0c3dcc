#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace combat {

class Enemy;

// The active enemies sorted into squares of the ground, so that a question
// about the bodies near a place reads a few squares instead of every enemy
// on the level. Built at the first question of a frame from where each
// stood then; bodies that move later in the frame move at most `slack`
// metres, which every question adds to its reach.
class EnemyBuckets {
public:
    // An enemy came or went: the next question builds afresh.
    void invalidate() { built_frame_ = kNever; }

    // The enemies (of `enemies`) that stood, when the index was built this
    // frame, within `reach` of `at` along both ground axes. A superset:
    // callers test the bodies' present places themselves.
    const std::vector<Enemy*>& near(const std::vector<Enemy*>& enemies, std::uint64_t frame, const engine::Vec3& at,
                                    double reach);

private:
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    void build(const std::vector<Enemy*>& enemies);
    int column_of(double x) const;
    int row_of(double z) const;

    std::uint64_t built_frame_ = kNever;
    double cell_ = 4, min_x_ = 0, min_z_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> starts_;  // per square, into sorted_ (one more than squares)
    std::vector<Enemy*> sorted_;
    std::vector<Enemy*> found_;
};

}  // namespace combat
