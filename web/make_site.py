#!/usr/bin/env python3
"""Finishes the site beside the built game: copies the page, the manifest and
the service worker from SOURCE into SITE, draws the icons, and stamps the
service worker with a version that changes whenever any file it caches does,
so that a new build replaces the cached one.

    web/make_site.py SOURCE SITE
"""
import hashlib
import math
import pathlib
import shutil
import struct
import sys
import zlib

BACKGROUND = (0x1d, 0x26, 0x1a)
AMBER = (0xdb, 0x9e, 0x29)
CACHED = ["index.html", "manifest.webmanifest", "commando.js", "commando.wasm", "commando.data",
          "icons/icon-192.png", "icons/icon-512.png", "icons/maskable-512.png"]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size, safe):
    """A sight: a ring, four ticks and a centre dot in amber on dark green.
    `safe` is the part of the picture that must show (a maskable icon may be
    cut to the middle 80%)."""
    c = size / 2
    r = size * 0.30 * safe
    line = size * 0.035 * safe
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            d = math.hypot(dx, dy)
            ring = abs(d - r) - line / 2
            tick = min(abs(dx) if r * 0.45 < abs(dy) < r * 1.35 else 1e9,
                       abs(dy) if r * 0.45 < abs(dx) < r * 1.35 else 1e9) - line / 2
            dot = d - line * 1.2
            cover = min(1.0, max(0.0, 0.5 - min(ring, tick, dot)))
            row.extend(round(b + (a - b) * cover) for a, b in zip(AMBER, BACKGROUND))
        rows.append(row)
    return png(size, size, rows)


def main(source, site):
    source, site = pathlib.Path(source), pathlib.Path(site)
    (site / "icons").mkdir(parents=True, exist_ok=True)
    for name in ("index.html", "manifest.webmanifest"):
        shutil.copyfile(source / name, site / name)
    (site / "icons/icon-192.png").write_bytes(icon(192, 1.0))
    (site / "icons/icon-512.png").write_bytes(icon(512, 1.0))
    (site / "icons/maskable-512.png").write_bytes(icon(512, 0.8))
    version = hashlib.sha256()
    for name in CACHED:
        version.update((site / name).read_bytes())
    worker = (source / "sw.js").read_text()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16]).replace("@FILES@", repr(CACHED))
    (site / "sw.js").write_text(worker)


if __name__ == "__main__":
    main(*sys.argv[1:])
