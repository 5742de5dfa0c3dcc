/*
 * Checks a loaded combat map against what its level needs and throws a MapError at the first
 * broken rule. Counts and obstacle shapes are tested before positions, because the later geometry
 * relies on boxes that have area and lie within the map. Each placed spot must then give a body
 * room to stand. Last, a flood fill over the grid starts at the player spawn and shows whether the
 * other spots can be walked to. Footing answers for exact positions, while Reach applies the same
 * standing rules to cell centres.
 */
#include "platform/combat/level_map_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

namespace combat {

namespace {

// Never returns, so callers rely on every rule tested before a given line having passed.
[[noreturn]] void refuse(const LevelMap& map, const std::string& object, const std::string& what) {
    throw MapError(map.source + ": " + object + ": " + what);
}

// Distance from (x, z) to the box's footprint (0 inside it).
double distance_to(const Obstacle& box, double x, double z) {
    // On each axis the positive term is the gap to the nearer side, and 0.0 wins when the point
    // lies between the sides. For a box spanning x 2 to 4 and z 0 to 1, the point (7, 5) gives dx
    // 3 and dz 4, so the distance is 5.
    const double dx = std::max({box.min_x - x, 0.0, x - box.max_x});
    const double dz = std::max({box.min_z - z, 0.0, z - box.max_z});
    return std::hypot(dx, dz);
}

// Strict comparisons: a point exactly on a side is not inside, though its distance_to is 0.
bool inside(const Obstacle& box, double x, double z) {
    return x > box.min_x && x < box.max_x && z > box.min_z && z < box.max_z;
}

// Where a body of kBodyRadius can stand: its centre at least that far from
// every box, and the ground under its whole width walkable.
class Footing {
public:
    explicit Footing(const LevelMap& map) : map_(map) {}

    // The width is sampled at five points: the centre and one point a radius away in each of the
    // four axis directions.
    bool ground_under_body(double x, double z) const {
        const double r = kBodyRadius;
        return map_.walkable_at(x, z) && map_.walkable_at(x - r, z) && map_.walkable_at(x + r, z) &&
               map_.walkable_at(x, z - r) && map_.walkable_at(x, z + r);
    }

    static constexpr double body_radius() { return kBodyRadius; }

    // Returns the first box in map order that is too near, not the nearest one, or null if there
    // is none. A gap of exactly kBodyRadius is accepted. The pointer refers into the map's own
    // obstacle list.
    const Obstacle* box_too_close(double x, double z) const {
        for (const Obstacle& box : map_.obstacles)
            if (distance_to(box, x, z) < kBodyRadius) return &box;
        return nullptr;
    }

private:
    const LevelMap& map_;
};

// The cells a body can reach walking from one start cell (4-neighbour
// steps between cell centres where it can stand).
class Reach {
public:
    Reach(const LevelMap& map, const Footing& footing) : map_(map), reached_(map.walkable.size(), 0) {
        passable_.resize(map.walkable.size());
        // This must come before block_around: it writes every cell from the ground alone, so run
        // afterwards it would make cells beside boxes passable again.
        fill_passable(footing);
        for (const Obstacle& box : map.obstacles) block_around(box);
    }

    // Seeds as `reached` looks: the start's own cell and its neighbours.
    void flood_from(double x, double z) {
        std::deque<std::pair<int, int>> open;
        const int column = column_of(x), row = row_of(z);
        for (const auto& [dc, dr] : kNearCells) {
            if (!passable_at(column + dc, row + dr)) continue;
            // Cells are marked when queued, not when taken out, so a cell bordering several open
            // ones is queued only once.
            reached_[index(column + dc, row + dr)] = 1;
            open.emplace_back(column + dc, row + dr);
        }
        while (!open.empty()) {
            const auto [c, r] = open.front();
            open.pop_front();
            for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nc = c + dc, nr = r + dr;
                if (!passable_at(nc, nr) || reached_[index(nc, nr)]) continue;
                reached_[index(nc, nr)] = 1;
                open.emplace_back(nc, nr);
            }
        }
    }

    // A spot where a body can stand is reached when its own cell is, or,
    // beside a wall where its cell's centre is too tight, a neighbouring one.
    bool reached(double x, double z) const {
        // With cells of 1, origin 0, a radius of 0.6 and a wall ending at x = 5, column 5 has its
        // centre at 5.5 and is blocked. A body at x = 5.7 still fits, and counts as reached
        // through column 6.
        const int column = column_of(x), row = row_of(z);
        for (const auto& [dc, dr] : kNearCells)
            if (reached_at(column + dc, row + dr)) return true;
        return false;
    }

private:
    // Footing::ground_under_body at every cell centre. A probe's column
    // depends only on its x and its row only on its z, so the cells under
    // the centre and the four probes a body's radius away are found once per
    // column and once per row, not once per cell.
    void fill_passable(const Footing& footing) {
        // Leaves passable_ all zero and avoids dividing by the cell size below.
        if (map_.cell_size <= 0) return;  // nothing is walkable
        const auto cell_of = [](double offset, double size, int count) {
            const double c = std::floor(offset / size);
            // The range is tested while c is still a double, so a value too large for int is never
            // cast. Outside the grid becomes -1.
            return c < 0 || c >= count ? -1 : static_cast<int>(c);
        };
        const double r = footing.body_radius();
        std::vector<std::array<int, 3>> columns(static_cast<std::size_t>(map_.columns));
        std::vector<std::array<int, 3>> rows(static_cast<std::size_t>(map_.rows));
        for (int column = 0; column < map_.columns; ++column) {
            // The three entries are the cells under centre minus radius, centre, and centre plus
            // radius. With origin 0, cells of 1 and a radius of 0.6, column 0 probes -0.1, 0.5 and
            // 1.1, giving -1, 0 and 1; the -1 makes the whole column impassable.
            const double x = centre_x(column);
            for (int k = 0; k < 3; ++k)
                columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(k)] =
                    cell_of(x + (k - 1) * r - map_.origin_x, map_.cell_size, map_.columns);
        }
        for (int row = 0; row < map_.rows; ++row) {
            const double z = centre_z(row);
            for (int k = 0; k < 3; ++k)
                rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] =
                    cell_of(z + (k - 1) * r - map_.origin_z, map_.cell_size, map_.rows);
        }
        const auto walkable = [&](int column, int row) {
            // Must precede index(): in a grid 10 wide, column -1 of row 1 would come out as 9, the
            // last cell of row 0.
            if (column < 0 || row < 0) return false;
            const std::size_t i = index(column, row);
            return i < map_.walkable.size() && map_.walkable[i] != 0;
        };
        for (int row = 0; row < map_.rows; ++row) {
            const auto& [z_less, z, z_more] = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < map_.columns; ++column) {
                const auto& [x_less, x, x_more] = columns[static_cast<std::size_t>(column)];
                passable_[index(column, row)] = walkable(x, z) && walkable(x_less, z) && walkable(x_more, z) &&
                                                walkable(x, z_less) && walkable(x, z_more);
            }
        }
    }

    // Only the cells near a box can be too near it (boxes lie inside the map).
    void block_around(const Obstacle& box) {
        // Widening the box by the radius gives a rectangle of candidate cells, clamped because
        // that margin can pass the map's edge. With cells of 1, origin 0 and a radius of 0.6, a
        // box from x 3 to 5 covers columns 2 to 5. The distance test then spares cells off the
        // corners that are far enough away.
        const int c0 = std::max(0, column_of(box.min_x - kBodyRadius));
        const int c1 = std::min(map_.columns - 1, column_of(box.max_x + kBodyRadius));
        const int r0 = std::max(0, row_of(box.min_z - kBodyRadius));
        const int r1 = std::min(map_.rows - 1, row_of(box.max_z + kBodyRadius));
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                if (distance_to(box, centre_x(column), centre_z(row)) < kBodyRadius) passable_[index(column, row)] = 0;
    }

    // Shared by flood_from and reached, so the start and the spots get the same one-cell
    // tolerance. Diagonal cells are left out.
    static constexpr std::pair<int, int> kNearCells[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    std::size_t index(int column, int row) const {
        const auto columns = static_cast<std::size_t>(map_.columns);
        return static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
    }
    // Both upper bounds matter: in a grid 10 wide, column 10 of row 0 would index the first cell
    // of row 1.
    bool in_grid(int column, int row) const {
        return column >= 0 && row >= 0 && column < map_.columns && row < map_.rows;
    }
    bool passable_at(int column, int row) const { return in_grid(column, row) && passable_[index(column, row)]; }
    bool reached_at(int column, int row) const { return in_grid(column, row) && reached_[index(column, row)]; }
    // floor, not a plain cast, which would round -0.5 up to 0 and put a point left of the origin
    // into column 0.
    int column_of(double x) const { return static_cast<int>(std::floor((x - map_.origin_x) / map_.cell_size)); }
    int row_of(double z) const { return static_cast<int>(std::floor((z - map_.origin_z) / map_.cell_size)); }
    double centre_x(int column) const { return map_.origin_x + (column + 0.5) * map_.cell_size; }
    double centre_z(int row) const { return map_.origin_z + (row + 0.5) * map_.cell_size; }

    const LevelMap& map_;
    // One byte per cell, row after row as index() computes; nonzero means a body can stand at the
    // cell's centre.
    std::vector<std::uint8_t> passable_;
    // Same layout as passable_; set only by flood_from, and only for passable cells.
    std::vector<std::uint8_t> reached_;
};

// A mission of its own: what its map holds is its level table.
void check_own_mission(const LevelMap& map) {
    if (map.packs.empty()) refuse(map, "map", "has no Enemy posts: a mission needs at least one pack of 5");
    for (std::size_t p = 0; p < map.packs.size(); ++p)
        if (map.packs[p].size() != 5)
            refuse(map, "pack " + std::to_string(p),
                   "has " + std::to_string(map.packs[p].size()) + " enemies, a pack needs exactly 5");
    static constexpr const char* kObjectives[] = {"Tank", "Helicopter", "MissileTruck", "WeaponTruck"};
    // A map without an objective passes. The refusal text repeats the names in kObjectives, so the
    // two must change together.
    if (map.objective && std::find(std::begin(kObjectives), std::end(kObjectives), map.objective->name) == std::end(kObjectives))
        refuse(map, "Objective " + in_quotes(map.objective->name),
               "is no objective the game knows (Tank, Helicopter, MissileTruck or WeaponTruck)");
    if (!map.enemy_spawns.empty()) refuse(map, "map", "has EnemySpawn points but is no survival arena");
}

void check_counts(const LevelMap& map, const MapExpectations& expect) {
    // For an own mission the expected packs, objective and spawn counts are not consulted.
    if (expect.own_mission) return check_own_mission(map);
    if (static_cast<int>(map.packs.size()) != expect.packs)
        refuse(map, "map", "has " + std::to_string(map.packs.size()) + " enemy packs, the level needs " +
                               std::to_string(expect.packs));
    for (std::size_t p = 0; p < map.packs.size(); ++p)
        if (map.packs[p].size() != 5)
            refuse(map, "pack " + std::to_string(p),
                   "has " + std::to_string(map.packs[p].size()) + " enemies, a pack needs exactly 5");
    // An empty expected name means no objective. The first two tests settle a presence mismatch
    // either way, so the name comparison only meets a map that has an objective where one is
    // wanted.
    if (expect.objective.empty() && map.objective)
        refuse(map, "Objective " + in_quotes(map.objective->name), "this level has no objective");
    if (!expect.objective.empty() && !map.objective)
        refuse(map, "map", "has no objective, the level needs " + in_quotes(expect.objective));
    if (map.objective && map.objective->name != expect.objective)
        refuse(map, "Objective " + in_quotes(map.objective->name),
               "the level's objective is " + in_quotes(expect.objective));
    const int spawns = static_cast<int>(map.enemy_spawns.size());
    // An expected count of 0 forbids spawn points, while any other is a minimum: if 4 are needed,
    // 6 pass and 3 are refused.
    if (expect.enemy_spawns == 0 && spawns > 0) refuse(map, "map", "has EnemySpawn points but is no survival arena");
    if (spawns < expect.enemy_spawns)
        refuse(map, "map", "has " + std::to_string(spawns) + " EnemySpawn points, needs at least " +
                               std::to_string(expect.enemy_spawns));
}

void check_obstacles(const LevelMap& map) {
    const double max_x = map.origin_x + map.columns * map.cell_size;
    const double max_z = map.origin_z + map.rows * map.cell_size;
    for (const Obstacle& box : map.obstacles) {
        const std::string what = in_quotes(box.name);
        if (box.max_x <= box.min_x || box.max_z <= box.min_z) refuse(map, what, "has no area");
        // Written as a negation so that a NaN height is refused too.
        if (!(box.height > 0)) refuse(map, what, "needs a \"height\" above 0");
        // A box may touch the map's border, since only going past it is refused.
        if (box.min_x < map.origin_x || box.min_z < map.origin_z || box.max_x > max_x || box.max_z > max_z)
            refuse(map, what, "reaches outside the map");
    }
}

void check_footing(const LevelMap& map, const Footing& footing, const PlacedSpot& spot) {
    const double x = spot.at.x, z = spot.at.z;
    if (!map.walkable_at(x, z)) refuse(map, spot.what, "stands outside the walkable ground");
    // A spot inside a box would also fail the next test, so this one comes first to give the more
    // exact message.
    for (const Obstacle& box : map.obstacles)
        if (inside(box, x, z)) refuse(map, spot.what, "stands inside " + in_quotes(box.name));
    if (const Obstacle* box = footing.box_too_close(x, z))
        refuse(map, spot.what, "stands too close to " + in_quotes(box->name) + " for a body to fit");
    // The centre was found walkable above, so only one of the four side probes can fail here.
    if (!footing.ground_under_body(x, z)) refuse(map, spot.what, "stands too close to the edge of the walkable ground");
}

}  // namespace

void check_level_map(const LevelMap& map, const std::vector<PlacedSpot>& spots, const MapExpectations& expect) {
    check_counts(map, expect);
    check_obstacles(map);
    const Footing footing(map);
    for (const PlacedSpot& spot : spots) check_footing(map, footing, spot);
    Reach reach(map, footing);
    // One flood serves all spots, each of which then needs only a few cell lookups. If no cell at
    // or beside the spawn is passable, nothing is reached and the first other spot is refused.
    reach.flood_from(map.player_spawn.x, map.player_spawn.z);
    for (const PlacedSpot& spot : spots)
        if (!spot.is_player_spawn && !reach.reached(spot.at.x, spot.at.z))
            refuse(map, spot.what, "cannot be reached on foot from the player spawn");
}

}  // namespace combat
