#pragma once

// How finely the 3D view is drawn: a share of the framebuffer's pixels on
// each axis, between a floor and 1 (the device's own pixels). The HUD and
// texts always draw at full resolution; only the view under them scales.
//
// In the auto quality the share follows the time between pictures, as a
// phone's game holds its frame rate: it drops at once when the pictures run
// long (on average, or three long ones within three seconds: stutters
// among quick pictures), and climbs back slowly, never straight back to a
// share that was too slow a moment ago. Low keeps the floor, high the device's pixels.
//
// Where the platform can keep its drawable coarser than the display (a
// browser's canvas), auto goes on below the view's floor by lowering the
// whole picture's density, HUD and texts with it, down to 1.5 pixels a
// point: on the slowest phones, where even the full-size HUD and the
// stretch of the view cost more than a frame. Texts are still set at the
// drawable's own pixels, so they stay crisp, only less fine. Low and high
// never do this.
#include <array>
#include <cstddef>

#include "platform/services/player_settings.h"

namespace client {

using services::RenderQuality;

class RenderScale {
public:
    // The floor for a display of `device_ratio` device pixels per point
    // (CSS pixel): one pixel a point. A phone's dense screen so gives up
    // most of its pixels before the picture turns coarse, and a display of
    // one pixel a point (most desktops) always draws the view whole.
    static double floor_for(double device_ratio);

    // The least share of the display's density the drawable keeps, in the
    // auto quality where it may drop: 1.5 pixels a point.
    static double backing_floor_for(double device_ratio);

    // The share of the display's pixels to draw the next picture's view
    // with, given the clock (seconds) as that picture starts, and the
    // drawable's share of the display's density (backing()) with it.
    double update(double now, RenderQuality quality, double device_ratio, bool backing_may_drop = false);
    double share() const { return share_; }
    double backing() const { return backing_; }

    // A picture slower than this (seconds from the last one) counts as long;
    // one within `kQuick` leaves room to climb.
    static constexpr double kLong = 1.0 / 50;
    static constexpr double kQuick = 1.0 / 57;

private:
    double share_ = 1;
    double backing_ = 1;
    double level_ = 1;          // the share, going on below the floor as the backing's
    double average_ = 0;        // the time between pictures, smoothed
    double last_ = -1;          // the clock at the last picture
    double last_change_ = 0;    // the clock at the last change of share
    double ceiling_ = 1;        // the level that was last too slow
    double ceiling_since_ = 0;  // when it was
    static constexpr double kLongAgo = -1e9;
    std::array<double, 3> longs_{kLongAgo, kLongAgo, kLongAgo};  // the clock at the last long pictures
    std::size_t next_long_ = 0;
};

}  // namespace client
