#include "platform/client/world_map_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace client {

namespace {

constexpr float kRockMinHeight = 1.4f;
constexpr float kRockHeightRange = 2.6f;
// The plain around the grid reaches past the fog's far end.
constexpr float kOuterReach = 400;
constexpr float kOuterDepth = -0.02f;
constexpr float kGroundOverlap = 0.02f;  // metres

// Wall, and a value outside the enum, leave the switch and come back as Wall.
MapBox::Kind kind_of(combat::Obstacle::Kind kind) {
    switch (kind) {
        case combat::Obstacle::Kind::Building: return MapBox::Kind::Building;
        case combat::Obstacle::Kind::Crate: return MapBox::Kind::Crate;
        case combat::Obstacle::Kind::Cover: return MapBox::Kind::Cover;
        case combat::Obstacle::Kind::Wall: break;
    }
    return MapBox::Kind::Wall;
}

// A steady pseudo-random number in [0, 1) for a grid cell.
float cell_noise(int column, int row) {
    // The casts to unsigned make overflow wrap in a defined way. The result depends on the cell
    // alone, so repeated calls for a cell agree.
    std::uint32_t h = static_cast<std::uint32_t>(column) * 73856093u ^ static_cast<std::uint32_t>(row) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only the low 16 bits are used, so the largest result is 65535 / 65536, still below 1.
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

bool in_grid(const combat::LevelMap& map, int column, int row) {
    return column >= 0 && row >= 0 && column < map.columns && row < map.rows;
}

// Tests the flat index, not the column: with 10 columns, column 10 of row 0 has index 10 and would
// read the first cell of row 1. Callers therefore keep the column inside the grid themselves. A
// cell past the end of the walkable array counts as not walkable.
bool walkable_cell(const combat::LevelMap& map, int column, int row) {
    const auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(map.columns) + static_cast<std::size_t>(column);
    return index < map.walkable.size() && map.walkable[index] != 0;
}

// The rock's height in a cell: 0 for walkable cells and outside the grid.
float rock_height(const combat::LevelMap& map, int column, int row) {
    // The grid test must come first, because add_rock asks about neighbours at column -1 or one
    // past the last, which walkable_cell would take for cells of another row.
    if (!in_grid(map, column, row) || walkable_cell(map, column, row)) return 0;
    return kRockMinHeight + kRockHeightRange * cell_noise(column, row);
}

// Gives the corner at the cell's low x and z; column + 1 or row + 1 gives the far one.
// Neighbouring cells thus compute the same shared points and leave no cracks.
glm::vec3 cell_corner(const combat::LevelMap& map, int column, int row, float y) {
    return {static_cast<float>(map.origin_x + column * map.cell_size), y,
            static_cast<float>(map.origin_z + row * map.cell_size)};
}

glm::vec3 colour_of(MapBox::Kind kind, const WorldLook& look) {
    switch (kind) {
        case MapBox::Kind::Building: return look.building;
        case MapBox::Kind::Crate: return look.crate;
        case MapBox::Kind::Cover: return look.cover;
        case MapBox::Kind::Rock: return look.rough;
        case MapBox::Kind::Wall: break;
    }
    return look.wall;
}

Surface surface_of(MapBox::Kind kind) {
    switch (kind) {
        case MapBox::Kind::Building: return Surface::Concrete;
        case MapBox::Kind::Crate: return Surface::Planks;
        case MapBox::Kind::Cover: return Surface::Sandbag;
        case MapBox::Kind::Rock: return Surface::Cliff;
        case MapBox::Kind::Wall: break;
    }
    return Surface::Brick;
}

// Walkable ground in as few quads as its cells allow: each quad is the
// widest run of cells along a row that no quad covers yet, grown over the
// rows below that are free along all of it. A software rasteriser pays for
// each triangle in every tile it crosses, and a strip a cell wide crosses
// many: by the horizon one tile row holds dozens of them.
void add_walkable_ground(MeshBuilder& mesh, const combat::LevelMap& map, const WorldLook& look) {
    const glm::vec3 up{0, 1, 0};
    const auto columns = static_cast<std::size_t>(map.columns);
    std::vector<bool> covered(columns * static_cast<std::size_t>(std::max(map.rows, 0)), false);
    const auto at = [&](int column, int row) { return static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column); };
    const auto open = [&](int column, int row) { return walkable_cell(map, column, row) && !covered[at(column, row)]; };
    for (int row = 0; row < map.rows; ++row)
        for (int column = 0; column < map.columns;) {
            if (!open(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < map.columns && open(end, row)) ++end;
            int below = row + 1;
            while (below < map.rows) {
                int c = column;
                while (c < end && open(c, below)) ++c;
                if (c < end) break;
                ++below;
            }
            for (int r = row; r < below; ++r)
                for (int c = column; c < end; ++c) covered[at(c, r)] = true;
            // Each quad reaches a little past its cells, under its neighbours
            // and the rocks: where a quad's edge meets the corners of others
            // or a rock's foot midway, rounding could leave a pixel uncovered.
            const glm::vec3 overlap(kGroundOverlap, 0, kGroundOverlap);
            const glm::vec3 a = cell_corner(map, column, row, 0) - overlap, b = cell_corner(map, end, below, 0) + overlap;
            mesh.quad(a, {a.x, 0, b.z}, b, {b.x, 0, a.z}, up, look.ground, Surface::Ground);
            column = end;
        }
}

// The plain about the grid, a frame round it: under the grid the ground and
// the rocks hide it, and a software rasteriser would still test every pixel
// of it there. It reaches a little under the grid's edge so that no crack shows.
void add_outer_plain(MeshBuilder& mesh, const combat::LevelMap& map, const WorldLook& look) {
    constexpr float kUnderGrid = 1;
    const glm::vec3 a = cell_corner(map, 0, 0, kOuterDepth), b = cell_corner(map, map.columns, map.rows, kOuterDepth);
    const glm::vec3 centre = (a + b) * 0.5f;
    const float x0 = centre.x - kOuterReach, x1 = centre.x + kOuterReach;
    const float z0 = centre.z - kOuterReach, z1 = centre.z + kOuterReach;
    const float gx0 = std::min(a.x, b.x) + kUnderGrid, gx1 = std::max(a.x, b.x) - kUnderGrid;
    const float gz0 = std::min(a.z, b.z) + kUnderGrid, gz1 = std::max(a.z, b.z) - kUnderGrid;
    const auto plain = [&](float from_x, float from_z, float to_x, float to_z) {
        const auto at = [&](float x, float z) { return glm::vec3(x, kOuterDepth, z); };
        mesh.quad(at(from_x, from_z), at(from_x, to_z), at(to_x, to_z), at(to_x, from_z), {0, 1, 0}, look.rough,
                  Surface::Cliff);
    };
    if (gx0 >= gx1 || gz0 >= gz1) return plain(x0, z0, x1, z1);  // no grid to leave out
    plain(x0, z0, x1, gz0);
    plain(x0, gz1, x1, z1);
    plain(x0, gz0, gx0, gz1);
    plain(gx1, gz0, x1, gz1);
}

// A rock cell: its top, and only the sides that rise above a lower
// neighbour (sides between rocks of one height are never seen).
void add_rock(MeshBuilder& mesh, const combat::LevelMap& map, int column, int row, const WorldLook& look) {
    const float h = rock_height(map, column, row);
    // Swapping row and column draws a different number from the one behind the height, except
    // where the two are equal, so tint and height don't go together. The factor runs from 0.85 to
    // just under 1.15.
    const glm::vec3 colour = look.rough * (0.85f + 0.3f * cell_noise(row, column));
    const auto at = [&](int c, int r, float y) { return cell_corner(map, c, r, y); };
    mesh.quad(at(column, row, h), at(column, row + 1, h), at(column + 1, row + 1, h), at(column + 1, row, h),
              {0, 1, 0}, colour, Surface::Cliff);
    struct Side {
        int dc, dr;
        int c0, r0, c1, r1;  // the side's two bottom corners, as cell-corner offsets
        glm::vec3 normal;
    };
    // Each entry orders its bottom corners so that the quad winds counter-clockwise seen from
    // outside, in step with its normal.
    static constexpr Side kSides[] = {
        {1, 0, 1, 0, 1, 1, {1, 0, 0}},
        {-1, 0, 0, 1, 0, 0, {-1, 0, 0}},
        {0, 1, 1, 1, 0, 1, {0, 0, 1}},
        {0, -1, 0, 0, 1, 0, {0, 0, -1}},
    };
    for (const Side& s : kSides) {
        // A walkable or outside neighbour gives 0, so the side reaches the ground. Between rocks
        // of 3.0 and 2.0 the taller cell draws a side from 2.0 to 3.0 and the lower one draws
        // none.
        const float low = rock_height(map, column + s.dc, row + s.dr);
        if (low >= h) continue;
        const int c0 = column + s.c0, r0 = row + s.r0, c1 = column + s.c1, r1 = row + s.r1;
        mesh.quad(at(c0, r0, low), at(c0, r0, h), at(c1, r1, h), at(c1, r1, low), s.normal, colour, Surface::Cliff);
    }
}

void add_obstacle(MeshBuilder& mesh, const MapBox& box, const WorldLook& look) {
    mesh.box_between(box.min, box.max, colour_of(box.kind, look), surface_of(box.kind));
    if (box.kind != MapBox::Kind::Building) return;
    // A flat roof slab that overhangs a little, so buildings read as houses.
    const glm::vec3 overhang{0.15f, 0, 0.15f};
    // The overhang has no y part, so the slab rests on the walls' top edge. It exists in the mesh
    // only; the MapBox keeps its size.
    mesh.box_between(glm::vec3(box.min.x, box.max.y, box.min.z) - overhang,
                     glm::vec3(box.max.x, box.max.y + 0.2f, box.max.z) + overhang, look.building * 0.7f,
                     Surface::Plain);
}

}  // namespace

std::vector<MapBox> map_boxes(const combat::LevelMap& map) {
    std::vector<MapBox> boxes;
    for (const combat::Obstacle& o : map.obstacles)
        boxes.push_back({kind_of(o.kind), {static_cast<float>(o.min_x), 0, static_cast<float>(o.min_z)},
                         {static_cast<float>(o.max_x), static_cast<float>(o.height), static_cast<float>(o.max_z)}});
    for (int row = 0; row < map.rows; ++row)
        for (int column = 0; column < map.columns; ++column)
            if (!walkable_cell(map, column, row)) {
                const glm::vec3 top = cell_corner(map, column + 1, row + 1, rock_height(map, column, row));
                boxes.push_back({MapBox::Kind::Rock, cell_corner(map, column, row, 0), top, column, row});
            }
    return boxes;
}

WorldMesh map_mesh(const combat::LevelMap& map, const WorldLook& look, std::vector<MapPiece>* pieces) {
    WorldMesh vertices;
    MeshBuilder mesh(vertices);
    if (pieces) pieces->clear();
    // The vertices added since `first` as a piece bounded by the box.
    const auto piece = [&](std::size_t first, const MapBox& box) {
        if (pieces && vertices.size() > first)
            pieces->push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(vertices.size() - first),
                               box.min, box.max});
    };
    // What stands up comes first and the ground last: the ground's pixels
    // behind a box then fail the depth test before they are shaded.
    for (const MapBox& box : map_boxes(map)) {
        const std::size_t first = vertices.size();
        if (box.kind == MapBox::Kind::Rock) {
            add_rock(mesh, map, box.column, box.row, look);
            piece(first, box);
            continue;
        }
        add_obstacle(mesh, box, look);
        MapBox bounds = box;
        if (box.kind == MapBox::Kind::Building) {
            // The roof's overhang and slab.
            bounds.min -= glm::vec3(0.15f, 0, 0.15f);
            bounds.max += glm::vec3(0.15f, 0.2f, 0.15f);
        }
        piece(first, bounds);
    }
    add_walkable_ground(mesh, map, look);
    add_outer_plain(mesh, map, look);
    return vertices;
}

void visible_near_first(const std::vector<MapPiece>& pieces, std::uint32_t total, const glm::mat4& view_projection,
                        glm::vec3 eye, std::vector<std::uint32_t>& indices) {
    struct Seen {
        float distance;
        std::uint32_t piece;
    };
    static thread_local std::vector<Seen> seen;
    seen.clear();
    std::uint32_t rest = 0;  // where the vertices after the pieces start
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
        const MapPiece& p = pieces[i];
        rest = std::max(rest, p.first + p.count);
        // Outside a side of the view when all eight corners are: x, y
        // beyond +-w, or w at or behind the eye.
        int outside[5] = {0, 0, 0, 0, 0};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 c = view_projection * glm::vec4(corner & 1 ? p.max.x : p.min.x,
                                                            corner & 2 ? p.max.y : p.min.y,
                                                            corner & 4 ? p.max.z : p.min.z, 1);
            outside[0] += c.x < -c.w;
            outside[1] += c.x > c.w;
            outside[2] += c.y < -c.w;
            outside[3] += c.y > c.w;
            outside[4] += c.w <= 0;
        }
        if (std::find(std::begin(outside), std::end(outside), 8) != std::end(outside)) continue;
        const glm::vec3 nearest = glm::clamp(eye, p.min, p.max);
        const glm::vec3 to = nearest - eye;
        seen.push_back({glm::dot(to, to), i});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.piece < b.piece);
    });
    indices.clear();
    for (const Seen& s : seen)
        for (std::uint32_t v = pieces[s.piece].first, end = v + pieces[s.piece].count; v < end; ++v) indices.push_back(v);
    for (std::uint32_t v = rest; v < total; ++v) indices.push_back(v);
}

float ground_always_below(const combat::LevelMap& map, glm::vec3 eye) {
    const glm::vec3 low = cell_corner(map, 0, 0, kOuterDepth), high = cell_corner(map, map.columns, map.rows, kOuterDepth);
    const glm::vec3 centre = (low + high) * 0.5f;
    const bool over_grid = eye.x >= std::min(low.x, high.x) && eye.x <= std::max(low.x, high.x) &&
                           eye.z >= std::min(low.z, high.z) && eye.z <= std::max(low.z, high.z);
    // The plain is a square about the grid's centre: in no direction does
    // its edge lie nearer the eye than this.
    const float reach = kOuterReach - std::max(std::abs(eye.x - centre.x), std::abs(eye.z - centre.z));
    const float height = eye.y - kOuterDepth;
    if (!over_grid || reach <= 0 || height <= 0) return -2;
    // A ray falling by `slope` per metre run meets the plain within `reach`
    // once slope >= height / reach; a unit direction's y is below -slope
    // times its run, so the run-based bound holds for y as well.
    return -height / reach;
}

}  // namespace client
