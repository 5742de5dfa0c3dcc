// How finely the 3D view draws: the floor by the display's density, the
// fixed qualities, and the auto quality following the time between pictures.
#include <gtest/gtest.h>

#include "platform/client/render_scale.h"

namespace {

using client::RenderQuality;
using client::RenderScale;

TEST(RenderScale, TheFloorIsOnePixelAPointAndTheFixedQualitiesHold) {
    struct Case {
        double ratio, floor;
    };
    for (const Case c : {Case{1, 1}, Case{0.5, 1}, Case{2, 0.5}, Case{3, 1.0 / 3}, Case{8, 0.25}, Case{0, 1}, Case{-2, 1}})
        EXPECT_DOUBLE_EQ(RenderScale::floor_for(c.ratio), c.floor) << "device ratio " << c.ratio;
    RenderScale scale;
    EXPECT_DOUBLE_EQ(scale.update(0, RenderQuality::Low, 3), 1.0 / 3);
    EXPECT_DOUBLE_EQ(scale.update(0.1, RenderQuality::High, 3), 1);
    // A display of a pixel a point draws whole however slow the pictures.
    double t = 0;
    for (int k = 0; k < 200; ++k) scale.update(t += 0.05, RenderQuality::Auto, 1);
    EXPECT_DOUBLE_EQ(scale.share(), 1);
}

// Runs `seconds` of pictures `interval` apart; the share after them.
double run(RenderScale& scale, double& now, double seconds, double interval, double ratio = 3,
           bool backing_may_drop = false) {
    for (const double end = now + seconds; now < end;)
        scale.update(now += interval, RenderQuality::Auto, ratio, backing_may_drop);
    return scale.share();
}

TEST(RenderScale, AutoDropsWhilePicturesRunLongAndClimbsBackWithoutOvershooting) {
    RenderScale scale;
    double now = 0;
    EXPECT_DOUBLE_EQ(run(scale, now, 2, 1.0 / 60), 1) << "quick pictures keep every pixel";
    const double dropped = run(scale, now, 0.6, 0.030);
    EXPECT_LT(dropped, 1) << "a stretch of long pictures draws coarser";
    EXPECT_DOUBLE_EQ(run(scale, now, 10, 0.040), 1.0 / 3) << "and goes down to the floor, no further";

    // Quick again: it climbs, but for a while not back to the share that was too slow.
    RenderScale settled;
    double at = 0;
    run(settled, at, 1, 1.0 / 60);
    run(settled, at, 0.3, 0.030);
    const double too_slow = 1;  // the share at the drop
    const double after_drop = settled.share();
    ASSERT_LT(after_drop, too_slow);
    EXPECT_LT(run(settled, at, 4, 1.0 / 60), too_slow) << "not straight back to what was too slow";
    EXPECT_DOUBLE_EQ(run(settled, at, 20, 1.0 / 60), 1) << "in the end the whole view again";
}

// Where the drawable can be coarser than the display, auto gives up the
// view's pixels first, then the whole picture's density down to 1.5 pixels
// a point, and climbing back restores the whole picture before the view.
TEST(RenderScale, BelowTheViewsFloorAutoLowersTheWholePictureAndRestoresItFirst) {
    EXPECT_DOUBLE_EQ(RenderScale::backing_floor_for(3), 0.5);
    EXPECT_DOUBLE_EQ(RenderScale::backing_floor_for(1), 1);
    RenderScale scale;
    double now = 0;
    bool view_at_floor_before_backing_dropped = true;
    for (int k = 0; k < 400; ++k) {
        scale.update(now += 0.040, RenderQuality::Auto, 3, true);
        if (scale.backing() < 1 && scale.share() > 1.0 / 3) view_at_floor_before_backing_dropped = false;
    }
    EXPECT_TRUE(view_at_floor_before_backing_dropped);
    EXPECT_DOUBLE_EQ(scale.share(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(scale.backing(), 0.5) << "1.5 pixels a point, no coarser";

    // Each change of the whole picture's size costs a picture: after a drop
    // it holds for a while even when pictures are quick again.
    RenderScale held;
    double t = 0;
    run(held, t, 1, 1.0 / 60, 3, true);
    while (held.backing() == 1) held.update(t += 0.040, RenderQuality::Auto, 3, true);
    const double dropped_to = held.backing();
    int resizes = 0;
    for (double last = held.backing(), end = t + 7; t < end;) {
        held.update(t += 1.0 / 60, RenderQuality::Auto, 3, true);
        resizes += held.backing() != last;
        last = held.backing();
    }
    EXPECT_EQ(resizes, 0);
    EXPECT_DOUBLE_EQ(held.backing(), dropped_to);

    bool backing_whole_before_view_climbed = true;
    for (int k = 0; k < 60 * 60; ++k) {
        scale.update(now += 1.0 / 60, RenderQuality::Auto, 3, true);
        if (scale.share() > 1.0 / 3 && scale.backing() < 1) backing_whole_before_view_climbed = false;
    }
    EXPECT_TRUE(backing_whole_before_view_climbed);
    EXPECT_DOUBLE_EQ(scale.share(), 1);
    EXPECT_DOUBLE_EQ(scale.backing(), 1);

    // Low and high, and a drawable that cannot be coarser, keep the whole picture.
    struct Case {
        RenderQuality quality;
        bool may_drop;
    };
    for (const Case c : {Case{RenderQuality::Low, true}, Case{RenderQuality::High, true}, Case{RenderQuality::Auto, false}}) {
        RenderScale fixed;
        double at = 0;
        for (int k = 0; k < 400; ++k) fixed.update(at += 0.040, c.quality, 3, c.may_drop);
        EXPECT_DOUBLE_EQ(fixed.backing(), 1) << "quality " << static_cast<int>(c.quality);
    }
    // Leaving auto for high at once restores the whole picture.
    scale.update(now += 1, RenderQuality::Auto, 3, true);
    for (int k = 0; k < 400; ++k) scale.update(now += 0.040, RenderQuality::Auto, 3, true);
    ASSERT_LT(scale.backing(), 1);
    scale.update(now += 0.040, RenderQuality::High, 3, true);
    EXPECT_DOUBLE_EQ(scale.backing(), 1);
    EXPECT_DOUBLE_EQ(scale.share(), 1);
}

// A long picture now and then among quick ones leaves the average quick,
// yet stutters: a few close together draw coarser, a rare one does not.
TEST(RenderScale, StuttersCloseTogetherDropTheShareARareOneDoesNot) {
    struct Case {
        double every;  // seconds between two long pictures
        bool drops;
    };
    for (const Case c : {Case{0.5, true}, Case{0.9, true}, Case{5, false}}) {
        RenderScale scale;
        double now = 0, next_long = 1;
        run(scale, now, 1, 1.0 / 60);
        while (now < 12) {
            const bool long_one = now >= next_long;
            if (long_one) next_long += c.every;
            scale.update(now += long_one ? 0.034 : 1.0 / 60, RenderQuality::Auto, 3);
        }
        EXPECT_EQ(scale.share() < 1, c.drops) << "a long picture every " << c.every << " s";
    }
}

TEST(RenderScale, APauseBetweenPicturesIsNotASlowPicture) {
    RenderScale scale;
    double now = 0;
    run(scale, now, 1, 1.0 / 60);
    for (int k = 0; k < 5; ++k) scale.update(now += 2.0, RenderQuality::Auto, 3);  // a hidden tab, woken now and then
    EXPECT_DOUBLE_EQ(scale.share(), 1);
}

}  // namespace
