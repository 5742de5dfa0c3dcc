#include "platform/client/render_scale.h"

#include <algorithm>

namespace client {

namespace {

constexpr double kSmoothing = 0.15;      // each picture's weight in the average
constexpr double kDropFactor = 0.85;     // a long stretch takes this share of the share
constexpr double kClimbFactor = 1.05;    // a quick stretch gives this much back
constexpr double kDropEvery = 0.25;      // seconds between two drops
constexpr double kClimbEvery = 1.0;      // seconds after any change before a climb
constexpr double kCeilingKept = 8.0;     // seconds a too-slow share is not climbed back to
constexpr double kLowestFloor = 0.25;    // never coarser than a quarter of the pixels on each axis
constexpr double kStall = 0.25;          // a gap this long is a pause (a hidden tab), not a slow picture
constexpr double kBackingPixelsAPoint = 1.5;  // the whole picture never coarser than this
constexpr double kStutterWindow = 3.0;      // seconds in which the last few long pictures are a slow stretch
constexpr double kResizeClimbEvery = 3.0;     // seconds between climbs that resize the whole picture
constexpr double kResizeClimbFactor = 1.1;    // and the larger step each of them takes

}  // namespace

double RenderScale::floor_for(double device_ratio) {
    if (!(device_ratio > 0)) device_ratio = 1;
    return std::clamp(1.0 / device_ratio, kLowestFloor, 1.0);
}

double RenderScale::backing_floor_for(double device_ratio) {
    if (!(device_ratio > 0)) device_ratio = 1;
    return std::min(1.0, kBackingPixelsAPoint / device_ratio);
}

double RenderScale::update(double now, RenderQuality quality, double device_ratio, bool backing_may_drop) {
    const double floor = floor_for(device_ratio);
    const double backing_floor = backing_floor_for(device_ratio);
    // Below the view's floor the level lowers the whole picture's density.
    const double lowest = backing_may_drop && quality == RenderQuality::Auto ? floor * backing_floor : floor;
    const auto settle = [&] {
        level_ = std::clamp(level_, lowest, 1.0);
        backing_ = std::clamp(level_ / floor, backing_floor, 1.0);
        return share_ = std::max(level_, floor);
    };
    if (quality != RenderQuality::Auto) {
        level_ = quality == RenderQuality::High ? 1.0 : floor;
        last_ = -1;
        return settle();
    }
    const double gap = last_ < 0 ? 0 : now - last_;
    last_ = now;
    if (gap <= 0 || gap > kStall) {
        last_change_ = now;  // a fresh start: judge the pictures from here
        average_ = 0;
        longs_.fill(kLongAgo);
        return settle();
    }
    average_ = average_ == 0 ? gap : average_ + kSmoothing * (gap - average_);
    // A few long pictures among quick ones leave the average low, yet each
    // shows as a stutter: a few of them close together count as a slow stretch.
    if (gap > kLong) {
        longs_[next_long_] = now;
        next_long_ = (next_long_ + 1) % longs_.size();
    }
    const bool stuttering = now - *std::min_element(longs_.begin(), longs_.end()) < kStutterWindow;
    const bool long_lately = now - *std::max_element(longs_.begin(), longs_.end()) < kClimbEvery;
    if ((average_ > kLong || stuttering) && now - last_change_ >= kDropEvery && level_ > lowest) {
        ceiling_ = level_;
        ceiling_since_ = now;
        level_ = std::max(lowest, level_ * kDropFactor);
        last_change_ = now;
        longs_.fill(kLongAgo);  // the next drop takes long pictures at the new share
    } else if (average_ < kQuick && !long_lately && level_ < 1 &&
               now - last_change_ >= (level_ < floor ? kResizeClimbEvery : kClimbEvery)) {
        // Below the floor a climb resizes the whole picture, which costs a
        // long picture itself: none while a drop is recent, and fewer, larger.
        const bool resizes = level_ < floor;
        const bool ceiling_holds = now - ceiling_since_ < kCeilingKept;
        const double limit = !ceiling_holds ? 1.0 : resizes ? level_ : std::max(level_, ceiling_ * 0.97);
        const double climbed = std::min({1.0, level_ * (resizes ? kResizeClimbFactor : kClimbFactor), limit});
        if (climbed > level_) {
            level_ = climbed;
            last_change_ = now;
        }
    }
    return settle();
}

}  // namespace client
