/*
 * Indexes the enemies by ground square with a counting sort, rebuilt at most once per frame unless
 * invalidated. A question turns its reach into a range of columns and rows and copies out those
 * squares' enemies. The index holds plain pointers, so a change to the list within a frame must be
 * followed by invalidate().
 */
#include "platform/combat/enemy_buckets.h"

#include <algorithm>
#include <cmath>

#include "platform/combat/combat_kit.h"

namespace combat {

namespace {

constexpr double kCell = 4;
// A level far larger than any map gets wider squares, not a huge index.
constexpr double kMostSquares = 1 << 16;

}  // namespace

int EnemyBuckets::column_of(double x) const {
    // Places beyond the grid fall into its edge squares, so a question from outside still gets a
    // valid range.
    return std::clamp(static_cast<int>(std::floor((x - min_x_) / cell_)), 0, columns_ - 1);
}

int EnemyBuckets::row_of(double z) const {
    return std::clamp(static_cast<int>(std::floor((z - min_z_) / cell_)), 0, rows_ - 1);
}

void EnemyBuckets::build(const std::vector<Enemy*>& enemies) {
    double max_x = 0, max_z = 0;
    min_x_ = min_z_ = 0;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const engine::Vec3 f = enemies[i]->feet();
        if (i == 0) min_x_ = max_x = f.x, min_z_ = max_z = f.z;
        min_x_ = std::min(min_x_, f.x), max_x = std::max(max_x, f.x);
        min_z_ = std::min(min_z_, f.z), max_z = std::max(max_z, f.z);
    }
    cell_ = kCell;
    const double area = (max_x - min_x_ + kCell) * (max_z - min_z_ + kCell);
    // The negated test also catches NaN. A spread of 2044 by 2044 metres would need 262144
    // squares, so the side grows to 8 and the grid becomes 256 by 256.
    if (!(area / (kCell * kCell) <= kMostSquares)) cell_ = std::isfinite(area) ? std::sqrt(area / kMostSquares) : 1e300;
    columns_ = static_cast<int>(std::min(kMostSquares, std::floor((max_x - min_x_) / cell_))) + 1;
    rows_ = static_cast<int>(std::min(kMostSquares, std::floor((max_z - min_z_) / cell_))) + 1;
    // A counting sort into the squares.
    starts_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    const auto square = [&](const Enemy* e) {
        const engine::Vec3 f = e->feet();
        return static_cast<std::size_t>(row_of(f.z)) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column_of(f.x));
    };
    // Counting one slot up lets the running sum turn counts 2, 0, 3 into starts 0, 2, 2, 5.
    for (const Enemy* e : enemies) ++starts_[square(e) + 1];
    for (std::size_t s = 1; s < starts_.size(); ++s) starts_[s] += starts_[s - 1];
    sorted_.resize(enemies.size());
    // A copy serves as write cursors, since near() still needs the starts intact.
    std::vector<std::uint32_t> filled(starts_.begin(), starts_.end() - 1);
    for (Enemy* e : enemies) sorted_[filled[square(e)]++] = e;
}

const std::vector<Enemy*>& EnemyBuckets::near(const std::vector<Enemy*>& enemies, std::uint64_t frame,
                                              const engine::Vec3& at, double reach) {
    if (built_frame_ != frame) {
        build(enemies);
        built_frame_ = frame;
    }
    // The result is this shared buffer, overwritten by the next call.
    found_.clear();
    if (enemies.empty()) return found_;
    const int c0 = column_of(at.x - reach), c1 = column_of(at.x + reach);
    const int r0 = row_of(at.z - reach), r1 = row_of(at.z + reach);
    for (int r = r0; r <= r1; ++r) {
        const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
        // A row's squares lie side by side in sorted_, so one copy covers columns c0 to c1.
        found_.insert(found_.end(), sorted_.begin() + starts_[row + static_cast<std::size_t>(c0)],
                      sorted_.begin() + starts_[row + static_cast<std::size_t>(c1) + 1]);
    }
    return found_;
}

}  // namespace combat
