#!/usr/bin/env python3
"""Writes the level maps under data/levels/ as Tiled JSON maps (.tmj).

Each level is laid out below in world metres (x east, z north, the map's
south-west corner at 0, 0; one ground cell a metre). The script places the
enemy posts of each pack in the pack's area, beside the walls and crates
there and with sandbags in front of posts that stand in the open, and checks
what the game's loader checks (ground, clearance, reach from the spawn) so
that it never writes a map the game refuses. The output is deterministic:
run it again after editing a layout and commit the maps it writes.

    scripts/make-maps.py            # writes data/levels/*.tmj and ground.png
"""

import json
import math
import random
import struct
import zlib
from collections import deque
from pathlib import Path

TILE_PX = 16
BODY_RADIUS = 0.4
LEVELS_DIR = Path(__file__).resolve().parent.parent / "data" / "levels"

NO_GROUND, GROUND, WATER, ROAD = 0, 1, 2, 3
# The tileset: (name, walkable) of each tile, in the order of ground.png.
TILES = (("sand", True), ("water", False), ("road", True))


class Map:
    def __init__(self, file, title, environment, width, height, seed):
        self.file, self.title, self.environment = file, title, environment
        self.width, self.height = width, height
        self.ground = [[GROUND] * width for _ in range(height)]  # [row from south][column]
        self.boxes = []  # (kind, name, x0, z0, x1, z1, height)
        self.spawn = None
        self.facing = 0
        self.packs = []
        self.pickups = []
        self.objective = None
        self.enemy_spawns = []
        self.random = random.Random(seed)
        self.names = {}

    # ---- ground -------------------------------------------------------------------------
    def cells(self, kind, x0, z0, x1, z1):
        for z in range(max(0, int(z0)), min(self.height, int(math.ceil(z1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                self.ground[z][x] = kind

    def water(self, x0, z0, x1, z1):
        self.cells(WATER, x0, z0, x1, z1)

    def road(self, x0, z0, x1, z1):
        """Paved ground: a street, a runway, a yard's concrete; walked like sand."""
        self.cells(ROAD, x0, z0, x1, z1)

    def drop(self, x0, z0, x1, z1):
        """A cliff, a pit or the sea beyond the map's edge: no ground at all."""
        self.cells(NO_GROUND, x0, z0, x1, z1)

    def ground_at(self, x, z):
        cx, cz = int(math.floor(x)), int(math.floor(z))
        return 0 <= cx < self.width and 0 <= cz < self.height and self.ground[cz][cx] in (GROUND, ROAD)

    # ---- boxes ----------------------------------------------------------------------------
    def unique(self, name):
        n = self.names.get(name, 0) + 1
        self.names[name] = n
        return name if n == 1 else f"{name} {n}"

    def box(self, kind, name, x0, z0, x1, z1, height):
        x0, x1 = sorted((x0, x1))
        z0, z1 = sorted((z0, z1))
        self.boxes.append((kind, self.unique(name), x0, z0, x1, z1, height))

    def building(self, name, cx, cz, w, d, height=4.0):
        self.box("building", name, cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2, height)

    def crate(self, cx, cz, size=1.2, height=1.2, name="Crate"):
        self.box("crate", name, cx - size / 2, cz - size / 2, cx + size / 2, cz + size / 2, height)

    def cover(self, name, cx, cz, w, d, height=1.1):
        self.box("cover", name, cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2, height)

    def wall(self, name, x0, z0, x1, z1, thickness=0.6, height=3.0, gaps=()):
        """A straight wall from (x0, z0) to (x1, z1), along x or along z;
        gaps are (from, to) stretches along the wall left open."""
        horizontal = z0 == z1
        a, b = (x0, x1) if horizontal else (z0, z1)
        a, b = sorted((a, b))
        cuts = [a]
        for g0, g1 in sorted(gaps):
            cuts += [g0, g1]
        cuts.append(b)
        for s0, s1 in zip(cuts[0::2], cuts[1::2]):
            if s1 - s0 < 0.2:
                continue
            if horizontal:
                self.box("wall", name, s0, z0 - thickness / 2, s1, z0 + thickness / 2, height)
            else:
                self.box("wall", name, x0 - thickness / 2, s0, x0 + thickness / 2, s1, height)

    def ring(self, name, x0, z0, x1, z1, gates, thickness=0.6, height=3.0):
        """A walled yard; gates maps a side ('s', 'n', 'w', 'e') to the
        open stretches along it."""
        self.wall(name, x0, z0, x1, z0, thickness, height, gates.get("s", ()))
        self.wall(name, x0, z1, x1, z1, thickness, height, gates.get("n", ()))
        self.wall(name, x0, z0, x0, z1, thickness, height, gates.get("w", ()))
        self.wall(name, x1, z0, x1, z1, thickness, height, gates.get("e", ()))

    def clearance(self, x, z, ignore=None):
        best = 1e9
        for b in self.boxes:
            if b is ignore:
                continue
            _, _, x0, z0, x1, z1, _ = b
            dx = max(x0 - x, 0, x - x1)
            dz = max(z0 - z, 0, z - z1)
            best = min(best, math.hypot(dx, dz))
        return best

    def clear_of_boxes(self, x0, z0, x1, z1, margin):
        for _, _, bx0, bz0, bx1, bz1, _ in self.boxes:
            if x0 - margin < bx1 and x1 + margin > bx0 and z0 - margin < bz1 and z1 + margin > bz0:
                return False
        return True

    # ---- places ---------------------------------------------------------------------------
    def player(self, x, z):
        self.spawn = (x, z)

    def face_first_pack(self):
        """The player starts looking at the middle of pack 0 (north on a map without packs)."""
        if not self.packs:
            return
        cx = sum(x for x, _ in self.packs[0]) / 5 - self.spawn[0]
        cz = sum(z for _, z in self.packs[0]) / 5 - self.spawn[1]
        self.facing = round(math.degrees(math.atan2(cx, cz)) % 360, 1)

    def pack(self, cx, cz, radius):
        """Five posts in the pack's area, beside whatever stands there."""
        posts = []
        tries = 0
        while len(posts) < 5:
            tries += 1
            if tries > 4000:
                raise SystemExit(f"{self.file}: pack {len(self.packs)}: no room for five posts at {cx}, {cz}")
            a = self.random.uniform(0, 2 * math.pi)
            r = radius * math.sqrt(self.random.uniform(0, 1))
            x, z = round(cx + r * math.cos(a), 1), round(cz + r * math.sin(a), 1)
            if not self.can_post(x, z, posts):
                continue
            if self.clearance(x, z) > 4.0 and tries < 3000:
                continue  # prefer posts beside something to hide behind
            posts.append((x, z))
        self.packs.append(posts)
        for x, z in posts:
            self.sandbags_towards_spawn(x, z)

    @staticmethod
    def watch(posts, x, z):
        """A guard faces away from its pack's middle: together they watch all round."""
        cx = sum(px for px, _ in posts) / len(posts)
        cz = sum(pz for _, pz in posts) / len(posts)
        return round(math.degrees(math.atan2(x - cx, z - cz)) % 360, 1)

    def can_post(self, x, z, taken):
        if not all(self.ground_at(x + dx, z + dz) for dx, dz in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1))):
            return False
        if self.clearance(x, z) < 1.3:
            return False
        if any(math.hypot(x - px, z - pz) < 3.0 for px, pz in taken):
            return False
        sx, sz = self.spawn
        return math.hypot(x - sx, z - sz) >= 24.0

    def sandbags_towards_spawn(self, x, z):
        """A low sandbag wall 1.5 m in front of a post in the open, facing the spawn."""
        if self.clearance(x, z) < 2.5:
            return
        sx, sz = self.spawn
        dx, dz = sx - x, sz - z
        d = math.hypot(dx, dz)
        dx, dz = dx / d, dz / d
        if abs(dx) > abs(dz):
            cx, cz, w, dd = x + 1.5 * math.copysign(1, dx), z, 0.6, 2.0
        else:
            cx, cz, w, dd = x, z + 1.5 * math.copysign(1, dz), 2.0, 0.6
        x0, z0, x1, z1 = cx - w / 2, cz - dd / 2, cx + w / 2, cz + dd / 2
        others = [p for posts in self.packs for p in posts if p != (x, z)]
        others += [self.spawn] + [(px, pz) for _, px, pz in self.pickups]
        near_other = any(math.hypot(max(x0 - px, 0, px - x1), max(z0 - pz, 0, pz - z1)) < 1.2 for px, pz in others)
        if self.clear_of_boxes(x0, z0, x1, z1, 0.9) and not near_other:
            self.cover("Sandbags", cx, cz, w, dd)

    def pickup(self, kind, x, z):
        self.pickups.append((kind, x, z))

    def goal(self, name, x, z, radius=3.0):
        self.objective = (name, x, z, radius)

    def enemy_spawn(self, x, z):
        self.enemy_spawns.append((x, z))

    # ---- checks, as the game's loader makes them --------------------------------------------
    def check(self):
        spots = [("PlayerSpawn", *self.spawn)]
        spots += [(f"pack {p} post", x, z) for p, posts in enumerate(self.packs) for x, z in posts]
        spots += [(k, x, z) for k, x, z in self.pickups]
        if self.objective:
            spots.append((self.objective[0], self.objective[1], self.objective[2]))
        spots += [("EnemySpawn", x, z) for x, z in self.enemy_spawns]
        for what, x, z in spots:
            if not self.ground_at(x, z) or self.clearance(x, z) < BODY_RADIUS + 0.1:
                raise SystemExit(f"{self.file}: {what} at {x}, {z} has no room to stand")
        reached = self.flood()
        for what, x, z in spots:
            if (int(x), int(z)) not in reached:
                raise SystemExit(f"{self.file}: {what} at {x}, {z} cannot be reached from the spawn")

    def passable(self, cx, cz):
        x, z = cx + 0.5, cz + 0.5
        r = BODY_RADIUS
        ground = all(self.ground_at(x + dx, z + dz) for dx, dz in ((0, 0), (r, 0), (-r, 0), (0, r), (0, -r)))
        return ground and self.clearance(x, z) >= r

    def flood(self):
        start = (int(self.spawn[0]), int(self.spawn[1]))
        seen = {start}
        open_cells = deque([start])
        while open_cells:
            cx, cz = open_cells.popleft()
            for nx, nz in ((cx + 1, cz), (cx - 1, cz), (cx, cz + 1), (cx, cz - 1)):
                if (nx, nz) not in seen and self.passable(nx, nz):
                    seen.add((nx, nz))
                    open_cells.append((nx, nz))
        return seen

    # ---- Tiled JSON -------------------------------------------------------------------------------
    def px(self, x):
        return round(x * TILE_PX, 2)

    def py(self, z):
        return round((self.height - z) * TILE_PX, 2)

    def write(self):
        self.check()
        self.face_first_pack()
        ids = iter(range(1, 100000))
        layers = []

        def layer(name, objects, properties=None):
            entry = {"id": len(layers) + 1, "name": name, "type": "objectgroup", "draworder": "topdown",
                     "objects": objects, "opacity": 1, "visible": True, "x": 0, "y": 0}
            if properties:
                entry["properties"] = properties
            layers.append(entry)

        def point(kind, name, x, z, properties=None):
            o = {"id": next(ids), "name": name, "type": kind, "point": True, "x": self.px(x), "y": self.py(z),
                 "width": 0, "height": 0, "rotation": 0, "visible": True}
            if properties:
                o["properties"] = properties
            return o

        def rectangle(box):
            kind, name, x0, z0, x1, z1, height = box
            return {"id": next(ids), "name": name, "type": kind, "x": self.px(x0), "y": self.py(z1),
                    "width": round((x1 - x0) * TILE_PX, 2), "height": round((z1 - z0) * TILE_PX, 2),
                    "rotation": 0, "visible": True,
                    "properties": [{"name": "height", "type": "float", "value": height}]}

        data = [self.ground[z][x] for z in reversed(range(self.height)) for x in range(self.width)]
        layers.append({"id": 1, "name": "Ground", "type": "tilelayer", "width": self.width, "height": self.height,
                       "data": data, "opacity": 1, "visible": True, "x": 0, "y": 0})
        layer("Walls and buildings", [rectangle(b) for b in self.boxes if b[0] in ("wall", "building")])
        layer("Cover", [rectangle(b) for b in self.boxes if b[0] in ("crate", "cover")])
        layer("Player", [point("PlayerSpawn", "PlayerSpawn", *self.spawn,
                               [{"name": "facing", "type": "float", "value": self.facing}])])
        for p, posts in enumerate(self.packs):
            layer(f"EnemiesPack{p}", [point("Enemy", f"Enemy{e}", x, z,
                                            [{"name": "facing", "type": "float", "value": self.watch(posts, x, z)}])
                                      for e, (x, z) in enumerate(posts)],
                  [{"name": "pack", "type": "int", "value": p}])
        layer("Pickups", [point(kind, kind, x, z) for kind, x, z in self.pickups])
        if self.objective:
            name, x, z, radius = self.objective
            layer("Objective", [point("Objective", name, x, z,
                                      [{"name": "radius", "type": "float", "value": radius}])])
        if self.enemy_spawns:
            layer("EnemySpawns", [point("EnemySpawn", f"EnemySpawn{k}", x, z)
                                  for k, (x, z) in enumerate(self.enemy_spawns)])
        doc = {
            "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
            "width": self.width, "height": self.height, "tilewidth": TILE_PX, "tileheight": TILE_PX,
            "nextlayerid": len(layers) + 1, "nextobjectid": next(ids),
            "properties": [{"name": "environment", "type": "int", "value": self.environment},
                           {"name": "title", "type": "string", "value": self.title}],
            "tilesets": [{
                "firstgid": 1, "name": "ground", "image": "ground.png", "imagewidth": len(TILES) * TILE_PX,
                "imageheight": TILE_PX, "tilewidth": TILE_PX, "tileheight": TILE_PX, "tilecount": len(TILES),
                "columns": len(TILES), "margin": 0, "spacing": 0,
                "tiles": [{"id": k, "type": name, "properties": [{"name": "walkable", "type": "bool", "value": walks}]}
                          for k, (name, walks) in enumerate(TILES)],
            }],
            "layers": layers,
        }
        # The ground as one line per row of the map, so that a diff shows where it changed.
        doc["layers"][0]["data"] = "@GROUND@"
        rows = (", ".join(str(t) for t in data[r * self.width:(r + 1) * self.width]) for r in range(self.height))
        text = json.dumps(doc, indent=1).replace('"@GROUND@"', "[\n" + ",\n".join(rows) + "\n ]")
        (LEVELS_DIR / self.file).write_text(text + "\n")


def ground_png():
    """The tileset's picture: a sand, a water and a road tile."""
    colours = ((196, 178, 128), (48, 96, 160), (110, 108, 104))

    def row(y):
        pixels = b""
        for x in range(len(TILES) * TILE_PX):
            shade = (x * 7 + y * 13) % 9
            r, g, b = colours[x // TILE_PX]
            pixels += bytes((r + shade, g + shade, b + shade))
        return b"\0" + pixels

    raw = b"".join(row(y) for y in range(TILE_PX))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", len(TILES) * TILE_PX, TILE_PX, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    (LEVELS_DIR / "ground.png").write_bytes(png)


# ---- the levels -----------------------------------------------------------------------------------

def village():
    m = Map("level01.tmj", "Village", 1, 70, 80, 101)
    m.road(38, 0, 40, 80)  # the village street
    m.road(5, 46, 65, 48)
    m.player(35, 5)
    huts = [(14, 30), (26, 34), (46, 31), (57, 36), (18, 52), (33, 55), (50, 54), (24, 68), (44, 70), (60, 62)]
    for k, (x, z) in enumerate(huts):
        m.building("Hut", x, z, 6 + k % 3, 5 + (k + 1) % 2, 3.2)
    m.cover("Well", 35, 44, 2.4, 2.4, 1.0)
    m.wall("Garden fence", 5, 20, 28, 20, 0.3, 1.2, gaps=((14, 18),))
    m.wall("Garden fence", 42, 20, 65, 20, 0.3, 1.2, gaps=((52, 56),))
    for x, z in ((10, 42), (40, 40), (62, 46), (28, 62), (55, 72)):
        m.crate(x, z)
    m.pack(35, 38, 12)
    m.pack(36, 62, 12)
    m.pickup("HealthPickup", 40, 12)
    m.pickup("GrenadePickup", 30, 12)
    return m


def farm():
    m = Map("level02.tmj", "Farm", 1, 80, 90, 102)
    m.road(14, 0, 17, 90)  # the farm track
    m.player(12, 6)
    m.building("Barn", 58, 40, 14, 10, 6)
    m.building("Farmhouse", 22, 48, 10, 8, 5)
    m.building("Silo", 70, 60, 5, 5, 9)
    m.building("Shed", 40, 70, 8, 6, 3.5)
    m.wall("Field fence", 6, 22, 34, 22, 0.25, 1.0, gaps=((14, 18),))
    m.wall("Field fence", 6, 22, 6, 40, 0.25, 1.0)
    m.wall("Paddock fence", 44, 58, 64, 58, 0.25, 1.2, gaps=((52, 56),))
    for x, z in ((46, 30), (49, 30), (66, 28), (30, 60), (33, 62), (62, 78), (20, 76), (52, 84)):
        m.crate(x, z, 1.6, 1.4, "Hay bale")
    m.cover("Tractor", 36, 40, 3, 2, 2.2)
    m.pack(45, 35, 11)
    m.pack(30, 62, 11)
    m.pack(58, 76, 11)
    m.pickup("HealthPickup", 18, 14)
    m.pickup("GrenadePickup", 8, 14)
    return m


def motor_pool():
    m = Map("level03.tmj", "Motor pool", 1, 80, 100, 103)
    m.road(9, 21, 71, 91)  # the yard's concrete
    m.road(37, 0, 43, 21)
    m.player(40, 5)
    m.ring("Yard wall", 8, 20, 72, 92, {"s": ((36, 44),), "w": ((50, 56),), "e": ((60, 66),)})
    for k, x in enumerate((18, 32, 48, 62)):
        m.building("Garage", x, 30, 9, 7, 4.5)
    m.building("Workshop", 20, 60, 12, 9, 5)
    m.building("Fuel depot", 60, 50, 10, 8, 4)
    for x, z in ((30, 44), (32, 44), (46, 46), (40, 56), (36, 72), (52, 70), (24, 80), (60, 78)):
        m.crate(x, z, 1.0, 1.2, "Fuel drums")
    m.cover("Truck", 44, 62, 2.5, 6, 2.6)
    m.pack(40, 42, 10)
    m.pack(34, 66, 10)
    m.pack(52, 80, 9)
    m.goal("Tank", 40, 86)
    m.pickup("HealthPickup", 46, 12)
    m.pickup("GrenadePickup", 34, 12)
    return m


def compound():
    m = Map("level04.tmj", "Compound", 2, 90, 100, 104)
    m.road(42, 0, 48, 46)
    m.player(45, 5)
    m.ring("Outer wall", 6, 18, 84, 94, {"s": ((41, 49),), "e": ((50, 56),), "w": ((70, 76),)}, 0.8, 3.5)
    m.ring("Inner wall", 26, 46, 64, 80, {"s": ((42, 48),), "n": ((30, 36),)}, 0.6, 3.0)
    m.building("Guard house", 30, 28, 8, 6, 3.5)
    m.building("Barracks", 66, 30, 14, 7, 4)
    m.building("Command post", 45, 66, 12, 8, 6)
    m.building("Store", 14, 60, 6, 10, 4)
    m.building("Generator hut", 76, 74, 6, 6, 3)
    for x, z in ((40, 36), (52, 38), (20, 40), (72, 44), (34, 56), (56, 54), (16, 84), (50, 88)):
        m.crate(x, z)
    m.pack(45, 34, 12)
    m.pack(45, 56, 8)
    m.pack(16, 74, 9)
    m.pack(60, 86, 10)
    m.pickup("HealthPickup", 50, 12)
    m.pickup("GrenadePickup", 40, 12)
    return m


def oasis():
    m = Map("level05.tmj", "Oasis outpost", 2, 80, 80, 105)
    m.player(8, 8)
    m.water(34, 34, 46, 44)
    for k, (x, z) in enumerate(((24, 30), (56, 28), (22, 56), (58, 54), (40, 62))):
        m.building("Tent", x, z, 5, 4, 2.5)
    for x, z, w, d in ((30, 22, 4, 3), (50, 46, 3, 4), (28, 46, 3, 3), (66, 40, 4, 5), (46, 72, 5, 3), (14, 66, 4, 4)):
        m.cover("Rock", x, z, w, d, 1.8)
    for x, z in ((44, 28), (20, 40), (62, 66), (34, 70)):
        m.crate(x, z)
    m.pack(34, 26, 9)
    m.pack(56, 44, 10)
    m.pack(36, 64, 11)
    m.pickup("HealthPickup", 14, 18)
    m.pickup("GrenadePickup", 18, 12)
    return m


def airfield():
    m = Map("level06.tmj", "Airfield", 2, 100, 100, 106)
    m.road(4, 52, 96, 56)  # the runway
    m.player(10, 6)
    for k, x in enumerate((24, 50, 76)):
        m.building("Hangar", x, 30, 16, 12, 8)
    m.building("Control tower", 84, 60, 6, 6, 12)
    m.building("Fuel store", 16, 62, 8, 6, 4)
    m.wall("Blast wall", 30, 50, 60, 50, 1.0, 3.0, gaps=((42, 48),))
    m.wall("Perimeter fence", 4, 88, 96, 88, 0.3, 2.5, gaps=((48, 56),))
    for x, z in ((36, 42), (62, 42), (26, 46), (74, 48), (40, 62), (60, 66), (30, 74), (70, 78)):
        m.crate(x, z, 1.4, 1.4)
    m.cover("Fuel truck", 50, 70, 6, 2.5, 2.6)
    m.pack(48, 42, 13)
    m.pack(30, 66, 10)
    m.pack(66, 74, 10)
    m.goal("Helicopter", 52, 94, 4)
    m.pickup("HealthPickup", 20, 14)
    m.pickup("GrenadePickup", 14, 18)
    return m


def ridge_camp():
    m = Map("level07.tmj", "Ridge camp", 1, 90, 110, 107)
    m.player(45, 4)
    # Two cliffs across the valley with passes; the camp sits on the ridge above.
    m.drop(0, 34, 30, 38)
    m.drop(38, 34, 64, 38)
    m.drop(72, 34, 90, 38)
    m.drop(0, 70, 18, 74)
    m.drop(26, 70, 70, 74)
    m.drop(78, 70, 90, 74)
    for x, z, w, d in ((20, 22, 5, 4), (64, 20, 6, 4), (40, 26, 3, 3), (12, 50, 4, 6), (76, 52, 5, 5), (46, 58, 6, 3)):
        m.cover("Boulder", x, z, w, d, 2.0)
    for x, z in ((24, 48), (56, 48), (36, 86), (60, 86), (20, 96), (72, 98)):
        m.building("Tent", x, z, 5, 4, 2.4)
    m.building("Radio hut", 46, 96, 6, 5, 3)
    for x, z in ((30, 56), (66, 60), (44, 82), (52, 102), (14, 84)):
        m.crate(x, z)
    m.pack(45, 26, 12)
    m.pack(40, 52, 12)
    m.pack(30, 88, 10)
    m.pack(62, 94, 10)
    m.pickup("HealthPickup", 34, 30)
    m.pickup("GrenadePickup", 70, 62)
    return m


def harbour():
    m = Map("level08.tmj", "Harbour", 1, 100, 90, 108)
    m.road(0, 64, 80, 70)  # the quay
    m.player(8, 8)
    m.water(0, 70, 100, 90)
    m.water(80, 0, 100, 70)
    # Piers out into the water.
    m.road(20, 70, 26, 86)
    m.road(50, 70, 56, 86)
    m.road(80, 40, 94, 46)
    m.building("Warehouse", 30, 30, 16, 10, 6)
    m.building("Harbour office", 62, 20, 8, 6, 4)
    m.building("Crane base", 70, 60, 4, 4, 10)
    for k in range(4):
        m.box("building", "Container", 40 + 4 * k, 48, 42.5 + 4 * k, 54, 2.6)
    for x, z in ((16, 50), (22, 56), (60, 40), (64, 44), (24, 80), (54, 82), (86, 43), (74, 30)):
        m.crate(x, z)
    m.pack(34, 46, 12)
    m.pack(40, 64, 10)
    m.pack(70, 34, 9)
    m.pack(72, 54, 8)
    m.pickup("HealthPickup", 18, 12)
    m.pickup("GrenadePickup", 12, 18)
    return m


def missile_base():
    m = Map("level09.tmj", "Missile base", 1, 100, 120, 109)
    m.road(46, 0, 54, 40)
    m.road(46, 48, 54, 92)
    m.player(50, 4)
    m.wall("Outer fence", 6, 20, 94, 20, 0.3, 2.5, gaps=((46, 54),))
    m.wall("Inner fence", 6, 60, 94, 60, 0.3, 2.5, gaps=((20, 26), (74, 80)))
    m.ring("Launch pad wall", 34, 92, 66, 114, {"s": ((46, 54),)}, 1.0, 2.0)
    for x, z in ((22, 34), (78, 34), (50, 44)):
        m.building("Bunker", x, z, 10, 6, 3)
    for x, z in ((16, 76), (84, 76), (40, 80), (60, 80)):
        m.building("Barracks", x, z, 8, 6, 4)
    for x, z in ((36, 30), (64, 30), (30, 52), (70, 52), (28, 96), (72, 96), (44, 100), (56, 100)):
        m.crate(x, z)
    m.pack(50, 34, 14)
    m.pack(24, 74, 10)
    m.pack(76, 74, 10)
    m.pack(50, 86, 12)
    m.goal("MissileTruck", 50, 106, 4)
    m.pickup("HealthPickup", 56, 12)
    m.pickup("GrenadePickup", 44, 12)
    return m


def checkpoint():
    m = Map("level10.tmj", "Border checkpoint", 2, 80, 120, 110)
    m.road(34, 0, 46, 120)
    m.player(40, 4)
    # The road runs north through three barriers; the verges are scrub.
    for z in (30, 58, 86):
        m.wall("Barrier", 10, z, 70, z, 0.6, 1.2, gaps=((34, 46),))
        m.building("Guard booth", 30, z + 4, 4, 4, 3)
        m.building("Guard booth", 50, z + 4, 4, 4, 3)
    m.building("Customs house", 16, 72, 10, 12, 5)
    m.building("Barracks", 64, 44, 10, 12, 4)
    m.building("Watchtower", 70, 100, 4, 4, 9)
    for x, z in ((38, 40), (44, 46), (22, 48), (56, 66), (36, 98), (46, 104), (20, 106), (60, 112)):
        m.crate(x, z)
    for x, z in ((26, 38), (54, 74), (30, 110)):
        m.cover("Car wreck", x, z, 2, 4.5, 1.5)
    m.pack(40, 40, 12)
    m.pack(22, 58, 10)
    m.pack(54, 68, 12)
    m.pack(40, 96, 12)
    m.pack(50, 110, 10)
    m.pickup("HealthPickup", 46, 12)
    m.pickup("GrenadePickup", 34, 12)
    return m


def depot():
    m = Map("level11.tmj", "Supply depot", 2, 100, 100, 111)
    m.road(20, 27, 64, 37)  # the loading lanes
    m.road(0, 51, 64, 61)
    m.road(64, 4, 68, 92)
    m.player(6, 50)
    for k, z in enumerate((20, 44, 68)):
        m.building("Warehouse", 40, z, 24, 10, 7)
    for k, z in enumerate((16, 34, 52, 70, 88)):
        for j in range(3):
            m.box("building", "Container", 70 + 6.5 * j, z, 75.5 + 6.5 * j, z + 2.5, 2.6)
    m.wall("Depot fence", 20, 92, 96, 92, 0.3, 2.5, gaps=((54, 60),))
    for x, z in ((28, 32), (52, 32), (30, 56), (56, 58), (20, 80), (60, 82), (64, 8), (90, 60)):
        m.crate(x, z, 1.4, 1.6)
    m.cover("Forklift", 58, 44, 2, 3, 2)
    m.pack(32, 32, 12)
    m.pack(40, 84, 12)
    m.pack(62, 30, 10)
    m.pack(80, 60, 12)
    m.pickup("HealthPickup", 12, 44)
    m.pickup("GrenadePickup", 12, 56)
    return m


def quarry():
    m = Map("level12.tmj", "Quarry", 2, 110, 110, 112)
    m.road(52, 0, 58, 30)  # the haul road
    m.player(55, 4)
    m.drop(20, 30, 46, 50)  # the quarry pits
    m.drop(64, 30, 90, 50)
    m.drop(30, 64, 80, 74)
    for x, z, w, d in ((10, 24, 6, 5), (100, 28, 6, 6), (55, 40, 5, 4), (12, 60, 5, 8), (96, 62, 6, 6),
                       (22, 88, 6, 4), (88, 90, 5, 5)):
        m.cover("Rock face", x, z, w, d, 3.0)
    m.building("Crusher", 55, 58, 10, 6, 7)
    m.building("Site office", 20, 80, 8, 5, 3)
    m.building("Explosives store", 90, 78, 6, 6, 3)
    for x, z in ((50, 24), (62, 24), (6, 44), (104, 44), (40, 84), (70, 84), (48, 98), (64, 100)):
        m.crate(x, z)
    m.pack(55, 24, 12)
    m.pack(12, 46, 10)
    m.pack(98, 46, 10)
    m.pack(55, 88, 14)
    m.goal("WeaponTruck", 55, 104, 4)
    m.pickup("HealthPickup", 60, 12)
    m.pickup("GrenadePickup", 50, 12)
    return m


def river_town():
    m = Map("level13.tmj", "River town", 1, 100, 120, 113)
    m.road(54, 0, 57, 50)  # the lane up from the fields, the two river streets
    m.road(22, 50, 78, 54)
    m.road(22, 64, 78, 68)
    m.player(50, 4)
    m.water(0, 56, 100, 64)
    m.road(22, 56, 28, 64)  # two bridges
    m.road(70, 56, 78, 64)
    m.wall("Bridge rail", 22, 56, 22, 64, 0.3, 1.0)
    m.wall("Bridge rail", 78, 56, 78, 64, 0.3, 1.0)
    for x, z in ((14, 24), (34, 22), (64, 24), (86, 26), (20, 42), (48, 40), (80, 44)):
        m.building("House", x, z, 9, 7, 5)
    for x, z in ((12, 80), (36, 78), (60, 84), (88, 80), (24, 102), (50, 104), (76, 106)):
        m.building("House", x, z, 8, 8, 6)
    m.building("Church", 50, 90, 8, 12, 10)
    for x, z in ((42, 30), (58, 32), (30, 50), (66, 50), (24, 70), (74, 70), (40, 96), (64, 96)):
        m.crate(x, z)
    m.pack(50, 30, 14)
    m.pack(34, 48, 12)
    m.pack(70, 72, 10)
    m.pack(30, 88, 12)
    m.pack(62, 108, 12)
    m.pickup("HealthPickup", 56, 12)
    m.pickup("GrenadePickup", 44, 12)
    return m


def fortress():
    m = Map("level14.tmj", "Fortress", 1, 120, 120, 114)
    m.road(55, 0, 65, 50)
    m.player(60, 4)
    m.ring("Outer rampart", 8, 20, 112, 112, {"s": ((55, 65),), "w": ((60, 66),), "e": ((40, 46),)}, 1.5, 5.0)
    m.ring("Inner rampart", 30, 50, 90, 96, {"s": ((56, 64),), "n": ((40, 46), (74, 80))}, 1.2, 4.5)
    m.building("Keep", 60, 76, 16, 12, 12)
    for x, z in ((20, 34), (100, 34), (20, 90), (100, 90)):
        m.building("Tower", x, z, 6, 6, 9)
    m.building("Stables", 44, 60, 10, 5, 4)
    m.building("Armoury", 80, 62, 8, 6, 4.5)
    m.building("Barracks", 60, 104, 20, 5, 4)
    for x, z in ((48, 32), (72, 32), (36, 44), (84, 44), (40, 86), (80, 86), (24, 104), (96, 104)):
        m.crate(x, z)
    m.pack(60, 36, 14)
    m.pack(62, 60, 8)
    m.pack(22, 62, 10)
    m.pack(98, 62, 10)
    m.pack(60, 104, 12)
    m.pickup("HealthPickup", 66, 12)
    m.pickup("GrenadePickup", 54, 12)
    return m


def arena():
    m = Map("survival.tmj", "Ruined square", 1, 70, 70, 115)
    m.road(26, 26, 44, 44)  # the square's paving
    m.player(35, 35)
    for x, z in ((20, 20), (50, 20), (20, 50), (50, 50)):
        m.building("Ruin", x, z, 7, 7, 4)
    for x, z, w, d in ((35, 24, 4, 1), (35, 46, 4, 1), (24, 35, 1, 4), (46, 35, 1, 4)):
        m.cover("Low wall", x, z, w, d, 1.1)
    for x, z in ((10, 35), (60, 35), (35, 10), (35, 60), (28, 28), (42, 42)):
        m.crate(x, z)
    m.enemy_spawn(8, 62)
    m.enemy_spawn(35, 66)
    m.enemy_spawn(62, 62)
    m.pickup("HealthPickup", 40, 30)
    m.pickup("GrenadePickup", 30, 30)
    return m


LEVELS = (village, farm, motor_pool, compound, oasis, airfield, ridge_camp, harbour, missile_base, checkpoint,
          depot, quarry, river_town, fortress, arena)


def main():
    LEVELS_DIR.mkdir(parents=True, exist_ok=True)
    ground_png()
    for make in LEVELS:
        level = make()
        level.write()
        print(f"{level.file}: {level.title}, {len(level.packs)} packs, {len(level.boxes)} boxes")


if __name__ == "__main__":
    main()
