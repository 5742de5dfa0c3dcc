#include "platform/client/app_icon.h"

#include <algorithm>
#include <cmath>

namespace client {

namespace {

struct Rgba {
    double r, g, b, a;
};

// Paints `top` over `under` with coverage `k` (0 to 1).
Rgba over(Rgba under, Rgba top, double k) {
    const double a = top.a * k;
    const double out = a + under.a * (1 - a);
    if (out <= 0) return {0, 0, 0, 0};
    const auto mix = [&](double t, double u) { return (t * a + u * under.a * (1 - a)) / out; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), out};
}

// The colour at (x, y) in the unit square (0..1, y down).
Rgba shade(double x, double y) {
    constexpr Rgba kBadge{0.27, 0.33, 0.18, 1}, kRim{0.14, 0.17, 0.09, 1}, kSight{0.96, 0.55, 0.12, 1},
        kDot{0.93, 0.16, 0.10, 1};
    Rgba c{0, 0, 0, 0};
    // A rounded square badge with a darker rim.
    const double dx = std::max(std::abs(x - 0.5) - 0.32, 0.0), dy = std::max(std::abs(y - 0.5) - 0.32, 0.0);
    const double corner = std::hypot(dx, dy);
    if (corner <= 0.16) c = kRim;
    if (corner <= 0.12) c = kBadge;
    // The crosshair: a ring, four ticks with a gap at the centre, a red dot.
    const double r = std::hypot(x - 0.5, y - 0.5);
    if (std::abs(r - 0.27) <= 0.035) c = over(c, kSight, 1);
    const bool vertical = std::abs(x - 0.5) <= 0.028 && r >= 0.1 && r <= 0.4;
    const bool horizontal = std::abs(y - 0.5) <= 0.028 && r >= 0.1 && r <= 0.4;
    if (vertical || horizontal) c = over(c, kSight, 1);
    if (r <= 0.05) c = over(c, kDot, 1);
    return c;
}

}  // namespace

std::vector<std::uint8_t> draw_app_icon(int size) {
    size = std::max(size, 1);
    constexpr int kSamples = 4;  // per axis, for smooth edges at small sizes
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = shade((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            const auto at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4;
            const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            pixels[at + 0] = byte(a > 0 ? r / a : 0);
            pixels[at + 1] = byte(a > 0 ? g / a : 0);
            pixels[at + 2] = byte(a > 0 ? b / a : 0);
            pixels[at + 3] = byte(a / (kSamples * kSamples));
        }
    return pixels;
}

}  // namespace client
