#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/combat/level_map.h"
#include "platform/engine/math.h"

namespace combat {

// Where bodies can walk: the map's walkable cells minus every cell that a
// box (grown by a body's radius) covers. Paths are A* over the cells, eight
// ways, never cutting a blocked corner, then pulled straight where a body
// can walk directly. A grid built from no map is open everywhere: its paths
// are straight lines.
class NavGrid {
public:
    NavGrid() = default;
    NavGrid(const LevelMap& map, double clearance);

    bool has_cells() const { return columns_ > 0; }
    bool open_at(double x, double z) const;

    // Waypoints from `from` to `to` (the last one is `to`, or the open cell
    // nearest it); empty when no way leads there.
    std::vector<engine::Vec3> path(const engine::Vec3& from, const engine::Vec3& to) const;

    // The last way toward the shared goal that one body asked for, kept by
    // that body. Asked again from the very same place toward the same goal
    // cell and end while the same field stands, the way is the same, so it
    // is read back instead of walked down and pulled straight anew: a body
    // that thinks again without having moved costs next to nothing.
    struct SharedWay {
        double from_x = 0, from_z = 0, end_x = 0, end_z = 0;
        int goal = -1;
        std::uint64_t field = 0;
        std::vector<engine::Vec3> way;
    };

    // A way like `path`'s, read from a distance field spread out from the
    // goal's cell. The field is kept and rebuilt only when the goal moves a
    // few cells, so that many bodies heading for one goal (a pack hunting
    // the player) share one search instead of each making its own.
    std::vector<engine::Vec3> path_toward_shared_goal(const engine::Vec3& from, const engine::Vec3& to,
                                                      SharedWay* last = nullptr) const;

    // How far a body walks from `from`'s cell to `to`'s along the grid (cell
    // centre to cell centre, a diagonal step a cell's diagonal), read from a
    // field spread from `to`'s cell as the shared goal's is, but a field of
    // its own: the shared goal's field, and the ways kept from it, stay as
    // they were. Empty when no way leads there. The cells are found as
    // `path` finds them.
    std::optional<double> walk_distance(const engine::Vec3& from, const engine::Vec3& to) const;

    // The centre of the open cell nearest the point, within `reach` metres.
    std::optional<engine::Vec3> nearest_open(const engine::Vec3& at, double reach = 4) const;

    // Whether a body walks the straight line a -> b on open cells only.
    bool straight_walk(const engine::Vec3& a, const engine::Vec3& b) const;

private:
    // A distance field spread from a goal cell (infinite where no way leads).
    struct DistanceField {
        std::vector<float> cost;
        int goal = -1;
        // Tells one field from every other that any grid spread (see SharedWay).
        std::uint64_t serial = 0;
        std::vector<std::uint8_t> settled;
        // The frontier: cells by whole cost, in a ring of buckets (a step's
        // cost is under 2, so three ahead of the lowest are all it uses).
        std::array<std::vector<int>, 4> buckets;
        int bucket = 0;  // the whole cost of the lowest bucket
    };

    int cell_of(double x, double z) const;  // -1 outside
    int cell_distance(int a, int b) const;  // in steps, diagonals counting one
    engine::Vec3 centre(int cell) const;
    bool open(int cell) const { return cell >= 0 && open_[static_cast<std::size_t>(cell)] != 0; }
    // Each neighbour a body may step to from `cell`, with the step's length.
    template <class Visit>
    void for_each_step(int cell, Visit visit) const;
    int nearest_open_cell(const engine::Vec3& at, double reach) const;
    std::vector<int> search(int start, int goal) const;
    std::vector<engine::Vec3> way(const engine::Vec3& from, const engine::Vec3& to, bool shared_goal,
                                  SharedWay* last) const;
    void spread_from(DistanceField& field, int goal) const;
    void spread_to(DistanceField& field, int start) const;
    std::vector<int> descend(const DistanceField& field, int start) const;
    std::vector<engine::Vec3> pulled_straight(const std::vector<int>& cells, const engine::Vec3& from,
                                              const engine::Vec3& end) const;

    double cell_size_ = 1, origin_x_ = 0, origin_z_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> open_;
    std::vector<std::uint8_t> steps_;  // per cell, a bit for each step a body may take
    // Search scratch, kept between searches so that a path allocates little.
    mutable std::vector<float> cost_;
    mutable std::vector<int> came_from_;
    mutable std::vector<std::uint32_t> visited_;
    mutable std::uint32_t generation_ = 0;
    // The shared goal's field.
    mutable DistanceField field_;
};

}  // namespace combat
