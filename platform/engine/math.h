#pragma once

namespace engine {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Rotation as a unit quaternion; the identity by default.
struct Quat {
    double x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;
};

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

// A rectangle on the 1280x720 landscape UI canvas, origin at the top left.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr double kCanvasWidth = 1280;
inline constexpr double kCanvasHeight = 720;

}  // namespace engine
