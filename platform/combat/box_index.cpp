#include "platform/combat/box_index.h"

#include <algorithm>
#include <cmath>

#include "platform/combat/collision.h"

namespace combat {

namespace {

constexpr double kCell = 4;
constexpr int kMostSide = 512;
// A pushed body that strays this far from where it started may meet boxes
// outside its square's list: then every box is tried afresh.
constexpr double kPushRoom = 1;
// What a square's list covers beyond the square itself.
constexpr double kGrowth = BoxIndex::kWidestBody + kPushRoom;
// Few boxes are quicker tried all.
constexpr std::size_t kFewest = 8;

}  // namespace

BoxIndex::BoxIndex(const LevelMap& map) : boxes_(map.obstacles) {
    if (boxes_.size() < kFewest) return;
    // The ground and every box on it, and the growth around them.
    double max_x = map.origin_x + map.columns * map.cell_size, max_z = map.origin_z + map.rows * map.cell_size;
    min_x_ = map.origin_x, min_z_ = map.origin_z;
    for (const Obstacle& b : boxes_) {
        min_x_ = std::min(min_x_, b.min_x), max_x = std::max(max_x, b.max_x);
        min_z_ = std::min(min_z_, b.min_z), max_z = std::max(max_z, b.max_z);
    }
    if (!std::isfinite(min_x_ + max_x + min_z_ + max_z)) return;  // no index: every box is tried
    min_x_ -= kGrowth, min_z_ -= kGrowth, max_x += kGrowth, max_z += kGrowth;
    cell_ = std::max({kCell, (max_x - min_x_) / kMostSide, (max_z - min_z_) / kMostSide});
    columns_ = static_cast<int>(std::floor((max_x - min_x_) / cell_)) + 1;
    rows_ = static_cast<int>(std::floor((max_z - min_z_) / cell_)) + 1;
    const auto squares_of = [&](const Obstacle& b, auto each) {
        for (int r = row_of(b.min_z - kGrowth); r <= row_of(b.max_z + kGrowth); ++r)
            for (int c = column_of(b.min_x - kGrowth); c <= column_of(b.max_x + kGrowth); ++c)
                each(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
    };
    starts_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    for (const Obstacle& b : boxes_) squares_of(b, [&](std::size_t s) { ++starts_[s + 1]; });
    for (std::size_t s = 1; s < starts_.size(); ++s) starts_[s] += starts_[s - 1];
    numbers_.resize(starts_.back());
    std::vector<std::uint32_t> filled(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        squares_of(boxes_[i], [&](std::size_t s) { numbers_[filled[s]++] = static_cast<std::uint32_t>(i); });
}

int BoxIndex::column_of(double x) const {
    const double c = std::floor((x - min_x_) / cell_);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(columns_ - 1)));
}

int BoxIndex::row_of(double z) const {
    const double r = std::floor((z - min_z_) / cell_);
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
}

void BoxIndex::push_out(engine::Vec3& c, double radius) const {
    if (columns_ == 0 || radius > kWidestBody || !(c.x >= min_x_ && c.x < min_x_ + columns_ * cell_ && c.z >= min_z_ &&
                                                   c.z < min_z_ + rows_ * cell_))
        return push_out_of_boxes(boxes_, c, radius);
    const engine::Vec3 start = c;
    const std::size_t s = static_cast<std::size_t>(row_of(c.z)) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(column_of(c.x));
    const std::span<const std::uint32_t> near(numbers_.data() + starts_[s], starts_[s + 1] - starts_[s]);
    const auto strayed = [&] { return std::abs(c.x - start.x) > kPushRoom || std::abs(c.z - start.z) > kPushRoom; };
    // As push_out_of_boxes: two passes in box order. A box off the square's
    // list lies farther than the widest body from every place within the
    // room, so its test fails there too.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::uint32_t i : near) {
            if (strayed()) break;
            push_out_of_box(boxes_[i], c, radius);
        }
    if (strayed()) {
        c = start;
        push_out_of_boxes(boxes_, c, radius);
    }
}

}  // namespace combat
