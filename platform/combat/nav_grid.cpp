#include "platform/combat/nav_grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "platform/combat/collision.h"

namespace combat {

namespace {

constexpr float kDiagonal = 1.41421356f;
constexpr std::size_t kPullAhead = 32;
constexpr int kFieldSlackCells = 2;

float octile(int ac, int ar, int bc, int br) {
    const int dx = std::abs(ac - bc), dz = std::abs(ar - br);
    return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1) * static_cast<float>(std::min(dx, dz));
}

// The eight steps in the order they are tried (row by row, then column by
// column), so that ties between equal costs fall the same way every time.
struct Step {
    int dc, dr;
    float length;
};
constexpr std::array<Step, 8> kSteps{{{-1, -1, kDiagonal}, {0, -1, 1}, {1, -1, kDiagonal}, {-1, 0, 1},
                                      {1, 0, 1}, {-1, 1, kDiagonal}, {0, 1, 1}, {1, 1, kDiagonal}}};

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
    // Which steps a body may take from each cell: onto an open cell, and on
    // a diagonal only with both cells beside it open.
    steps_.assign(cells, 0);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            std::uint8_t mask = 0;
            for (std::size_t k = 0; k < kSteps.size(); ++k) {
                const int nc = c + kSteps[k].dc, nr = r + kSteps[k].dr;
                if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_ || !open(nr * columns_ + nc)) continue;
                if (kSteps[k].dc != 0 && kSteps[k].dr != 0 && (!open(r * columns_ + nc) || !open(nr * columns_ + c)))
                    continue;
                mask = static_cast<std::uint8_t>(mask | 1u << k);
            }
            steps_[static_cast<std::size_t>(r * columns_ + c)] = mask;
        }
    cost_.resize(cells);
    came_from_.resize(cells);
    visited_.assign(cells, 0);
}

template <class Visit>
void NavGrid::for_each_step(int cell, Visit visit) const {
    for (unsigned mask = steps_[static_cast<std::size_t>(cell)]; mask != 0; mask &= mask - 1) {
        const Step& step = kSteps[static_cast<std::size_t>(std::countr_zero(mask))];
        visit(cell + step.dr * columns_ + step.dc, step.length);
    }
}

int NavGrid::cell_distance(int a, int b) const {
    return std::max(std::abs(a % columns_ - b % columns_), std::abs(a / columns_ - b / columns_));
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
    // Samples a quarter cell apart see every cell the line crosses. They
    // are walked in cell units, so that each costs no division.
    const int samples = std::max(1, static_cast<int>(std::ceil(length / (cell_size_ * 0.25))));
    const double c0 = (a.x - origin_x_) / cell_size_, r0 = (a.z - origin_z_) / cell_size_;
    const double dc = dx / cell_size_ / samples, dr = dz / cell_size_ / samples;
    const auto cell_at = [&](int k) {
        return static_cast<int>(r0 + dr * k) * columns_ + static_cast<int>(c0 + dc * k);
    };
    // A line whose ends lie well inside the grid has every sample inside.
    constexpr double kInside = 1e-6;
    const double c1 = c0 + dc * samples, r1 = r0 + dr * samples;
    if (std::min(c0, c1) < kInside || std::min(r0, r1) < kInside || std::max(c0, c1) > columns_ - kInside ||
        std::max(r0, r1) > rows_ - kInside) {
        for (int k = 0; k <= samples; ++k) {
            const double c = c0 + dc * k, r = r0 + dr * k;
            if (c < 0 || r < 0 || c >= columns_ || r >= rows_ || !open(cell_at(k))) return false;
        }
        return true;
    }
    // The walk is open only if every sample is, in whatever order they are
    // read: a few cells apart first, where a line into a wall mostly ends
    // soon, then one by one.
    constexpr int kStride = 8;
    for (int k = kStride; k < samples; k += kStride)
        if (open_[static_cast<std::size_t>(cell_at(k))] == 0) return false;
    int last = -2;
    for (int k = 0; k <= samples; ++k) {
        const int cell = cell_at(k);
        if (cell == last) continue;
        if (open_[static_cast<std::size_t>(cell)] == 0) return false;
        last = cell;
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
        const float estimate = frontier.top().first;
        const int cell = frontier.top().second;
        frontier.pop();
        const float here = cost_[static_cast<std::size_t>(cell)];
        if (estimate > here + octile(cell % columns_, cell / columns_, gc, gr) + 1e-4f) continue;  // stale
        if (cell == goal) break;
        for_each_step(cell, [&](int next, float step) { touch(next, here + step, cell); });
    }
    if (visited_[static_cast<std::size_t>(goal)] != generation_) return {};
    std::vector<int> cells;
    for (int at = goal; at != -1; at = came_from_[static_cast<std::size_t>(at)]) cells.push_back(at);
    std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<engine::Vec3> NavGrid::path(const engine::Vec3& from, const engine::Vec3& to) const {
    return way(from, to, false, nullptr);
}

std::vector<engine::Vec3> NavGrid::path_toward_shared_goal(const engine::Vec3& from, const engine::Vec3& to,
                                                           SharedWay* last) const {
    return way(from, to, true, last);
}

std::vector<engine::Vec3> NavGrid::way(const engine::Vec3& from, const engine::Vec3& to, bool shared_goal,
                                       SharedWay* last) const {
    if (!has_cells()) return {engine::Vec3{to.x, 0, to.z}};
    const int goal = nearest_open_cell(to, 4);
    if (goal < 0) return {};
    const engine::Vec3 end = goal == cell_of(to.x, to.z) ? engine::Vec3{to.x, 0, to.z} : centre(goal);
    // The way depends on nothing but the place, the goal cell, the end and
    // the field (whose cells up to the start's cost are final once spread);
    // a field that served this ask still serves it.
    if (shared_goal && last && last->field == field_.serial && last->goal == goal && last->from_x == from.x &&
        last->from_z == from.z && last->end_x == end.x && last->end_z == end.z)
        return last->way;
    const int start = nearest_open_cell(from, 3);
    if (start < 0) return {};
    if (start == goal) return {end};
    if (!shared_goal) return pulled_straight(search(start, goal), from, end);
    // A field spread from a cell near the goal serves while the goal is a
    // straight walk from it: the way runs down to that cell, then on to the
    // goal. A goal that walks about (the player) so costs a new field only
    // every few cells.
    const bool near_field = field_.goal >= 0 && cell_distance(field_.goal, goal) <= kFieldSlackCells &&
                            straight_walk(centre(field_.goal), end);
    if (!near_field) spread_from(field_, goal);
    spread_to(field_, start);
    std::vector<int> cells = descend(field_, start);
    if (!cells.empty() && cells.back() != goal) cells.push_back(goal);
    std::vector<engine::Vec3> points = pulled_straight(cells, from, end);
    if (last) *last = {from.x, from.z, end.x, end.z, goal, field_.serial, points};
    return points;
}

std::optional<double> NavGrid::walk_distance(const engine::Vec3& from, const engine::Vec3& to) const {
    if (!has_cells()) return std::hypot(to.x - from.x, to.z - from.z);
    const int start = nearest_open_cell(from, 3), goal = nearest_open_cell(to, 4);
    if (start < 0 || goal < 0) return std::nullopt;
    DistanceField field;
    spread_from(field, goal);
    spread_to(field, start);
    const float cost = field.cost[static_cast<std::size_t>(start)];
    if (!std::isfinite(cost)) return std::nullopt;
    return cost * cell_size_;
}

void NavGrid::spread_from(DistanceField& field, int goal) const {
    field.cost.assign(open_.size(), std::numeric_limits<float>::infinity());
    field.settled.assign(open_.size(), 0);
    field.goal = goal;
    // Serials are drawn from one count for every grid, so that a kept way
    // never matches a field of another grid (a level loaded in its place).
    static std::atomic<std::uint64_t> fields_spread{0};
    field.serial = ++fields_spread;
    for (std::vector<int>& bucket : field.buckets) bucket.clear();
    field.bucket = 0;
    field.cost[static_cast<std::size_t>(goal)] = 0;
    field.buckets[0].push_back(goal);
}

void NavGrid::spread_to(DistanceField& field, int start) const {
    // Dijkstra from the goal, carried on only as far as the cell asked for.
    // The frontier is kept in buckets one cost unit wide: no step is shorter
    // than that, so a cell taken from the lowest bucket can be lowered by
    // none still waiting, and its cost is final. Once the lowest bucket
    // starts at the cost of the cell asked for, that cost and every lower
    // one are final, which is all a walk down from it reads. Steps are
    // symmetric, so the distance from the goal is the distance to it. (The
    // costs are those of any order of settling: each is the least over its
    // neighbours of their cost plus the step.)
    const float& wanted = field.cost[static_cast<std::size_t>(start)];
    int empty_in_a_row = 0;
    while (static_cast<float>(field.bucket) < wanted) {
        std::vector<int>& bucket = field.buckets[static_cast<std::size_t>(field.bucket) % field.buckets.size()];
        if (bucket.empty()) {
            // A step reaches at most two buckets on: a whole ring of empty
            // ones means the field is spread as far as it goes.
            if (++empty_in_a_row == static_cast<int>(field.buckets.size())) break;
            ++field.bucket;
            continue;
        }
        empty_in_a_row = 0;
        const int cell = bucket.back();
        bucket.pop_back();
        if (field.settled[static_cast<std::size_t>(cell)]) continue;  // lowered since: met again in an earlier bucket
        field.settled[static_cast<std::size_t>(cell)] = 1;
        const float cost = field.cost[static_cast<std::size_t>(cell)];
        for_each_step(cell, [&](int next, float step) {
            const float through = cost + step;
            float& known = field.cost[static_cast<std::size_t>(next)];
            if (through < known) {
                known = through;
                field.buckets[static_cast<std::size_t>(through) % field.buckets.size()].push_back(next);
            }
        });
    }
}

std::vector<int> NavGrid::descend(const DistanceField& field, int start) const {
    if (!std::isfinite(field.cost[static_cast<std::size_t>(start)])) return {};
    std::vector<int> cells{start};
    for (int at = start; at != field.goal;) {
        int best = -1;
        float best_cost = field.cost[static_cast<std::size_t>(at)];
        for_each_step(at, [&](int next, float) {
            const float cost = field.cost[static_cast<std::size_t>(next)];
            if (cost < best_cost) best_cost = cost, best = next;
        });
        if (best < 0) return {};  // cannot happen on a finite field; stay safe
        cells.push_back(at = best);
    }
    return cells;
}

// Pulls a walk over cells straight: from each kept point, jump to the
// farthest cell that is still a straight walk away.
std::vector<engine::Vec3> NavGrid::pulled_straight(const std::vector<int>& cells, const engine::Vec3& from,
                                                   const engine::Vec3& end) const {
    if (cells.empty()) return {};
    // Open ground between: one leg, without trying the cells one by one.
    if (straight_walk(from, end)) return {end};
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
