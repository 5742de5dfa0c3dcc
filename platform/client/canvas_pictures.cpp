/*
 * Builds small pictures and backdrops out of coloured quads appended to a frame. A picture is laid
 * out in fractions of a box through part, so it scales with its rectangle; the item pictures first
 * take a centred square to keep their proportions, while gun stretches with its box. Quads added
 * later lie over earlier ones, so the order of calls is the stacking order. subject_of turns a
 * caption into the Subject that icon draws. Nothing is kept between calls: even the loading bar's
 * place comes from the time passed in.
 */
#include "platform/client/canvas_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace client::pictures {

namespace {

using engine::Color;
using engine::Rect;

constexpr Color kGold{0.98, 0.78, 0.20, 1};
constexpr Color kGoldDark{0.72, 0.52, 0.08, 1};
constexpr Color kGunMetal{0.20, 0.22, 0.24, 1};
constexpr Color kGunLight{0.38, 0.41, 0.44, 1};
constexpr Color kWood{0.47, 0.30, 0.16, 1};
constexpr Color kOlive{0.30, 0.38, 0.18, 1};

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for most negative values, so bytes above 127 go through unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The largest square centred in r.
Rect square_in(Rect r) {
    const double side = std::min(r.w, r.h);
    // A 200x100 box gives a 100x100 square, 50 in from the left.
    return {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
}

// A part of a picture laid out in fractions of its box.
Rect part(Rect box, double x, double y, double w, double h) {
    // Fractions below 0 or past 1 are allowed and reach outside the box, as the dunes in
    // loading_screen do.
    return {box.x + x * box.w, box.y + y * box.h, w * box.w, h * box.h};
}

}  // namespace

Subject subject_of(std::string_view caption) {
    const std::string c = lower(caption);
    // The star needs the whole caption to match; the tests below look for a word anywhere, and the
    // first hit wins, so a caption with both coin and gun is Coins.
    if (c == "*") return Subject::Star;
    if (c.find("coin") != std::string::npos) return Subject::Coins;
    if (c.find("grenade") != std::string::npos) return Subject::Grenade;
    if (c.find("health") != std::string::npos) return Subject::HealthKit;
    if (c.find("gun") != std::string::npos || c.find("weapon") != std::string::npos) return Subject::Gun;
    return Subject::None;
}

void gun(CanvasFrame& f, Rect r, int n) {
    // Each gun is its own build: barrel length, stock, magazine, scope.
    struct Build {
        double barrel;    // fraction of the width beyond the body
        bool wood_stock;
        bool scope;
        bool long_mag;
        bool drum;
    };
    static constexpr Build kBuilds[] = {
        {0.16, false, false, false, false},  // a carbine
        {0.26, true, false, true, false},    // an assault rifle
        {0.20, false, true, false, false},   // a scoped rifle
        {0.10, false, false, true, false},   // a short machine gun
        {0.30, true, false, false, true},    // a drum-fed machine gun
        {0.36, false, true, false, false},   // a sniper rifle
    };
    // Out-of-range numbers take the nearest build: 0 draws the first, 9 the sixth.
    const Build& b = kBuilds[std::clamp(n, 1, 6) - 1];
    const Rect box{r.x + r.w * 0.05, r.y + r.h * 0.2, r.w * 0.9, r.h * 0.6};
    const double body_w = 0.5;
    const double body_x = 0.28;
    // Stock, body, barrel, muzzle.
    f.quad(part(box, 0.0, 0.28, body_x + 0.02, 0.26), b.wood_stock ? kWood : kGunMetal, Shape::RoundedRect);
    f.quad(part(box, body_x, 0.22, body_w * (1 - b.barrel), 0.30), kGunLight, Shape::RoundedRect);
    // A larger barrel value shortens the body, and the barrel takes up the room: 0.36 leaves a
    // body of 0.32, so the barrel starts at 0.60 and runs 0.38, to 0.98.
    const double barrel_x = body_x + body_w * (1 - b.barrel);
    f.quad(part(box, barrel_x, 0.30, 1.0 - barrel_x - 0.02, 0.08), kGunMetal);
    f.quad(part(box, 0.96, 0.27, 0.04, 0.14), kGunMetal);
    // Grip and trigger guard.
    f.quad(part(box, body_x + 0.05, 0.50, 0.07, 0.36), b.wood_stock ? kWood : kGunMetal, Shape::RoundedRect);
    f.quad(part(box, body_x + 0.12, 0.50, 0.06, 0.14), kGunMetal, Shape::Ring);
    // Magazine.
    if (b.drum) f.quad(part(box, body_x + 0.20, 0.48, 0.16, 0.40), kGunMetal, Shape::Ellipse);
    else f.quad(part(box, body_x + 0.22, 0.50, 0.08, b.long_mag ? 0.46 : 0.32), kGunMetal, Shape::RoundedRect);
    // Scope or iron sight.
    if (b.scope) {
        f.quad(part(box, body_x + 0.08, 0.04, 0.30, 0.14), kGunMetal, Shape::RoundedRect);
        f.quad(part(box, body_x + 0.36, 0.03, 0.04, 0.16), {0.35, 0.65, 0.85, 1}, Shape::Ellipse);
    } else {
        f.quad(part(box, barrel_x + 0.02, 0.16, 0.03, 0.08), kGunMetal);
    }
}

void star(CanvasFrame& f, Rect r, Color c) {
    const Rect s = square_in(r);
    // The dark star is 4% larger on each side and serves as an outline; its opacity follows c.a,
    // so a half-transparent star gets 0.225.
    f.quad({s.x - s.w * 0.04, s.y - s.h * 0.04, s.w * 1.08, s.h * 1.08}, {0, 0, 0, 0.45 * c.a}, Shape::Star);
    f.quad(s, c, Shape::Star);
}

void coins(CanvasFrame& f, Rect r) {
    const Rect s = square_in(r);
    // Back to front: coin 2 sits highest and farthest right, coin 0 is drawn last and lies on top.
    for (int k = 2; k >= 0; --k) {
        const Rect coin = part(s, 0.12 + 0.12 * k, 0.30 - 0.10 * k, 0.62, 0.62);
        f.quad(coin, kGoldDark, Shape::Ellipse);
        f.quad(part(coin, 0.08, 0.08, 0.84, 0.84), kGold, Shape::Ellipse);
        f.quad(part(coin, 0.22, 0.22, 0.56, 0.56), kGoldDark, Shape::Ring);
    }
}

void grenade(CanvasFrame& f, Rect r) {
    const Rect s = square_in(r);
    f.quad(part(s, 0.20, 0.28, 0.60, 0.66), kOlive, Shape::Ellipse);
    f.quad(part(s, 0.30, 0.40, 0.40, 0.04), {0.2, 0.26, 0.12, 1});
    f.quad(part(s, 0.30, 0.56, 0.40, 0.04), {0.2, 0.26, 0.12, 1});
    f.quad(part(s, 0.40, 0.16, 0.20, 0.16), kGunLight, Shape::RoundedRect);
    f.quad(part(s, 0.56, 0.18, 0.26, 0.07), kGunLight, Shape::RoundedRect);
    f.quad(part(s, 0.28, 0.06, 0.16, 0.16), kGold, Shape::Ring);
}

void health_kit(CanvasFrame& f, Rect r) {
    const Rect s = square_in(r);
    f.quad(part(s, 0.36, 0.14, 0.28, 0.14), {0.8, 0.8, 0.8, 1}, Shape::Ring);
    f.quad(part(s, 0.10, 0.24, 0.80, 0.62), {0.95, 0.95, 0.93, 1}, Shape::RoundedRect);
    f.quad(part(s, 0.42, 0.32, 0.16, 0.46), {0.85, 0.12, 0.12, 1});
    // Both bars are centred on 0.50, 0.55, the middle of the case, so they form an even cross.
    f.quad(part(s, 0.27, 0.47, 0.46, 0.16), {0.85, 0.12, 0.12, 1});
}

void padlock(CanvasFrame& f, Rect r) {
    const Rect s = square_in(r);
    // The top of this ring shows as the shackle; the body covers it from 0.38 down.
    f.quad(part(s, 0.25, 0.05, 0.50, 0.60), {0.75, 0.75, 0.75, 1}, Shape::Ring);
    f.quad(part(s, 0.15, 0.38, 0.70, 0.55), {0.80, 0.66, 0.22, 1}, Shape::RoundedRect);
    f.quad(part(s, 0.44, 0.55, 0.12, 0.20), {0.25, 0.2, 0.1, 1}, Shape::Ellipse);
}

void icon(CanvasFrame& f, Subject s, Rect r, int gun_number) {
    switch (s) {
        case Subject::Coins: coins(f, r); break;
        case Subject::Grenade: grenade(f, r); break;
        case Subject::HealthKit: health_kit(f, r); break;
        case Subject::Gun: gun(f, r, gun_number); break;
        case Subject::Star: star(f, r, kGold); break;
        case Subject::None: break;
    }
}

void loading_screen(CanvasFrame& f, Rect r, double real_time) {
    f.quad(r, {0.05, 0.06, 0.12, 1});
    f.quad(part(r, 0, 0.45, 1, 0.25), {0.10, 0.10, 0.20, 1});
    f.quad(part(r, 0, 0.62, 1, 0.38), {0.36, 0.27, 0.15, 1});
    // Dunes.
    f.quad(part(r, -0.2, 0.55, 0.7, 0.3), {0.46, 0.34, 0.18, 1}, Shape::Ellipse);
    f.quad(part(r, 0.4, 0.58, 0.9, 0.3), {0.42, 0.31, 0.16, 1}, Shape::Ellipse);
    // Stars in the sky, placed by a fixed pattern.
    for (int k = 0; k < 24; ++k) {
        const double x = std::fmod(k * 0.383 + 0.11, 1.0);
        // Wrapping at 0.42 keeps the stars above the band that starts at 0.45.
        const double y = std::fmod(k * 0.171 + 0.03, 0.42);
        f.quad(part(r, x, y, 0.004, 0.007), {0.9, 0.9, 1, 0.8}, Shape::Ellipse);
    }
    // The emblem: a star in a ring.
    const Rect emblem = part(r, 0.44, 0.16, 0.12, 0.213);
    // 0.12 of the width and 0.213 of the height make a nearly square box on the 1280x720 canvas,
    // about 153.6 by 153.4.
    f.quad(emblem, kGold, Shape::Ring);
    star(f, part(emblem, 0.18, 0.16, 0.64, 0.64), kGold);
    f.label(part(r, 0, 0.42, 1, 0.12), "COMMANDO", 72, kGold, true);
    // A bar whose light runs along it.
    const Rect bar = part(r, 0.3, 0.82, 0.4, 0.025);
    f.quad(bar, {0, 0, 0, 0.6}, Shape::RoundedRect);
    // One pass takes two seconds. The light is a fifth of the bar and travels the other four
    // fifths, so it stays inside: at time 3, t is 0.5 and it starts 0.4 along.
    const double t = std::fmod(real_time * 0.5, 1.0);
    f.quad({bar.x + bar.w * t * 0.8, bar.y, bar.w * 0.2, bar.h}, kGold, Shape::RoundedRect);
}

void menu_backdrop(CanvasFrame& f) {
    // The sky is the frame's clear colour: a software rasteriser pays for
    // every covered pixel, so the backdrop covers as little as it can.
    const Rect all{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    f.clear = {0.16, 0.22, 0.24, 1};
    // The ground, drawn next, covers the hill's lower part from 0.68 down.
    f.quad(part(all, 0.35, 0.50, 0.8, 0.3), {0.17, 0.21, 0.13, 1}, Shape::Ellipse);
    f.quad(part(all, 0, 0.68, 1, 0.32), {0.14, 0.17, 0.11, 1});
}

}  // namespace client::pictures
