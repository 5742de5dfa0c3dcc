#include "platform/combat/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/combat/collision.h"

namespace combat {

namespace {

constexpr float kDiagonal = 1.41421356f;
constexpr std::size_t kPullAhead = 32;

float octile(int ac, int ar, int bc, int br) {
    const int dx = std::abs(ac - bc), dz = std::abs(ar - br);
    return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1) * static_cast<float>(std::min(dx, dz));
}

}  // namespace

NavGrid::NavGrid(const LevelMap& map, double clearance)
    : cell_size_(map.cell_size > 0 ? map.cell_size : 1),
      origin_x_(map.origin_x),
      origin_z_(map.origin_z),
      columns_(std::max(map.columns, 0)),
      rows_(std::max(map.rows, 0)) {
    const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    open_.assign(cells, 0);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const int cell = r * columns_ + c;
            const engine::Vec3 at = centre(cell);
            if (!map.walkable_at(at.x, at.z)) continue;
            const bool blocked = std::any_of(map.obstacles.begin(), map.obstacles.end(), [&](const Obstacle& box) {
                return circle_overlaps(box, at.x, at.z, clearance);
            });
            open_[static_cast<std::size_t>(cell)] = blocked ? 0 : 1;
        }
    cost_.resize(cells);
    came_from_.resize(cells);
    visited_.assign(cells, 0);
}

int NavGrid::cell_of(double x, double z) const {
    const double c = std::floor((x - origin_x_) / cell_size_), r = std::floor((z - origin_z_) / cell_size_);
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return -1;
    return static_cast<int>(r) * columns_ + static_cast<int>(c);
}

engine::Vec3 NavGrid::centre(int cell) const {
    const int c = cell % columns_, r = cell / columns_;
    return {origin_x_ + (c + 0.5) * cell_size_, 0, origin_z_ + (r + 0.5) * cell_size_};
}

bool NavGrid::open_at(double x, double z) const { return !has_cells() || open(cell_of(x, z)); }

int NavGrid::nearest_open_cell(const engine::Vec3& at, double reach) const {
    const int here = cell_of(at.x, at.z);
    if (open(here)) return here;
    const int steps = static_cast<int>(std::ceil(reach / cell_size_));
    const double fc = std::floor((at.x - origin_x_) / cell_size_), fr = std::floor((at.z - origin_z_) / cell_size_);
    const int c0 = static_cast<int>(std::clamp(fc, -1.0, static_cast<double>(columns_)));
    const int r0 = static_cast<int>(std::clamp(fr, -1.0, static_cast<double>(rows_)));
    int best = -1;
    double best_d = reach * reach;
    for (int r = r0 - steps; r <= r0 + steps; ++r)
        for (int c = c0 - steps; c <= c0 + steps; ++c) {
            if (c < 0 || r < 0 || c >= columns_ || r >= rows_) continue;
            const int cell = r * columns_ + c;
            if (!open(cell)) continue;
            const engine::Vec3 p = centre(cell);
            const double d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
            if (d < best_d) {
                best_d = d;
                best = cell;
            }
        }
    return best;
}

std::optional<engine::Vec3> NavGrid::nearest_open(const engine::Vec3& at, double reach) const {
    if (!has_cells()) return at;
    const int cell = nearest_open_cell(at, reach);
    if (cell < 0) return std::nullopt;
    if (cell == cell_of(at.x, at.z)) return engine::Vec3{at.x, 0, at.z};
    return centre(cell);
}

bool NavGrid::straight_walk(const engine::Vec3& a, const engine::Vec3& b) const {
    if (!has_cells()) return true;
    const double dx = b.x - a.x, dz = b.z - a.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    // Samples a quarter cell apart see every cell the line crosses.
    const int samples = std::max(1, static_cast<int>(std::ceil(length / (cell_size_ * 0.25))));
    for (int k = 0; k <= samples; ++k) {
        const double t = static_cast<double>(k) / samples;
        if (!open(cell_of(a.x + dx * t, a.z + dz * t))) return false;
    }
    return true;
}

std::vector<int> NavGrid::search(int start, int goal) const {
    if (++generation_ == 0) {  // wrapped: forget every old mark
        std::fill(visited_.begin(), visited_.end(), 0);
        generation_ = 1;
    }
    const int gc = goal % columns_, gr = goal / columns_;
    using Entry = std::pair<float, int>;  // (estimated total, cell)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
    const auto touch = [&](int cell, float cost, int from) {
        const auto i = static_cast<std::size_t>(cell);
        if (visited_[i] == generation_ && cost_[i] <= cost) return;
        visited_[i] = generation_;
        cost_[i] = cost;
        came_from_[i] = from;
        frontier.emplace(cost + octile(cell % columns_, cell / columns_, gc, gr), cell);
    };
    touch(start, 0, -1);
    while (!frontier.empty()) {
        const auto [estimate, cell] = frontier.top();
        frontier.pop();
        const float here = cost_[static_cast<std::size_t>(cell)];
        if (estimate > here + octile(cell % columns_, cell / columns_, gc, gr) + 1e-4f) continue;  // stale
        if (cell == goal) break;
        const int c = cell % columns_, r = cell / columns_;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int nc = c + dc, nr = r + dr;
                if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) continue;
                const int next = nr * columns_ + nc;
                if (!open(next)) continue;
                // A diagonal step needs both cells beside it open.
                if (dr != 0 && dc != 0 && (!open(r * columns_ + nc) || !open(nr * columns_ + c))) continue;
                touch(next, here + (dr != 0 && dc != 0 ? kDiagonal : 1.0f), cell);
            }
    }
    if (visited_[static_cast<std::size_t>(goal)] != generation_) return {};
    std::vector<int> cells;
    for (int at = goal; at != -1; at = came_from_[static_cast<std::size_t>(at)]) cells.push_back(at);
    std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<engine::Vec3> NavGrid::path(const engine::Vec3& from, const engine::Vec3& to) const {
    if (!has_cells()) return {engine::Vec3{to.x, 0, to.z}};
    const int start = nearest_open_cell(from, 3), goal = nearest_open_cell(to, 4);
    if (start < 0 || goal < 0) return {};
    const engine::Vec3 end = goal == cell_of(to.x, to.z) ? engine::Vec3{to.x, 0, to.z} : centre(goal);
    if (start == goal) return {end};
    const std::vector<int> cells = search(start, goal);
    if (cells.empty()) return {};
    // Pull the path straight: from each kept point, jump to the farthest
    // cell that is still a straight walk away.
    std::vector<engine::Vec3> points;
    engine::Vec3 at{from.x, 0, from.z};
    std::size_t i = 0;
    while (i + 1 < cells.size()) {
        std::size_t far = i + 1;
        // Looking a bounded stretch ahead keeps a long winding path cheap.
        for (std::size_t j = std::min(cells.size() - 1, i + kPullAhead); j > i + 1; --j)
            if (straight_walk(at, j + 1 == cells.size() ? end : centre(cells[j]))) {
                far = j;
                break;
            }
        at = far + 1 == cells.size() ? end : centre(cells[far]);
        points.push_back(at);
        i = far;
    }
    if (points.empty() || !(points.back() == end)) points.push_back(end);
    return points;
}

}  // namespace combat
