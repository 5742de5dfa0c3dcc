// The scripting face sees what the player sees: a button that a modal panel
// or a stand-in's screen covers cannot be clicked, and says what covers it;
// the stand-ins' screens are in the look with their buttons as paths, and
// their boxes are where the window draws them.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/vocab/look.h"
#include "tests/driver/automation_fixture.h"

namespace {

using namespace commando::driver;

// Adds a whole-line search over the rendered look to the automation fixture. The tests set what a
// command answers against what the look shows, so that both agree on which button is covered and
// by what.
class ScreenCover : public probe::AutomationFixture {
protected:
    std::string look() { return render_look(session->world()); }
    static bool has_line(const std::string& look, const std::string& line) {
        // The added newlines let the first and last lines match too and force a match of the full
        // line, indentation included. A line that merely contains the wanted text does not count.
        return ("\n" + look + "\n").find("\n" + line + "\n") != std::string::npos;
    }
};

TEST_F(ScreenCover, TheCrossPromotionCoversTheModeButtonsUntilItIsClosed) {
    seconds(17);
    ASSERT_EQ(run("click @M_Btn"), "ok");
    seconds(0.6);
    // The expectation and the click word the same cover differently: the first reports the state,
    // the second the button it found. Both must name the covering object.
    EXPECT_EQ(run("expect clickable @Mode1"),
              "fail: expect clickable @Mode1: expected clickable, got covered by @CrossAd");
    EXPECT_EQ(run("expect unclickable @Mode1"), "ok");
    EXPECT_EQ(run("click @Mode1"),
              "fail: click @Mode1: expected a clickable button on @Mode1, got a button covered by @CrossAd");
    // The leading spaces are part of the match, so these two checks also pin the depth of each
    // button in the tree. A covered button names its cover where a free one shows its click path.
    EXPECT_TRUE(has_line(look(), "      Mode1 \"Missions\" [covered by @CrossAd]")) << look();
    EXPECT_TRUE(has_line(look(), "    CrossAd_Exit \"X\" [click @CrossAd_Exit]")) << look();

    // No time passes between closing the panel and the next check, so the cover must be gone as
    // soon as the click returns.
    ASSERT_EQ(run("click @CrossAd_Exit"), "ok");
    EXPECT_EQ(run("expect clickable @Mode1"), "ok");
    EXPECT_EQ(run("click @Mode1"), "ok");
}

TEST_F(ScreenCover, TheStoresSheetIsInTheLookAndItsBuyButtonHasAPath) {
    // The game asks for the store only once frames run; without this short run there would be no
    // pending initialization to answer.
    seconds(0.1);
    ASSERT_EQ(run("sdk store initialized"), "ok");
    seconds(17);
    ASSERT_EQ(run("click @unlockAllLevels"), "ok");
    const std::string shown = look();
    // One search for three consecutive lines, so the title, the order of the buttons and their
    // nesting under the sheet are checked together.
    EXPECT_NE(shown.find("StoreDialog \"Buy Unlock all levels for 1.99?\"\n"
                         "  StoreCancel \"Cancel\" [click @StoreCancel]\n"
                         "  StoreBuy \"Buy\" [click @StoreBuy]"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(has_line(shown, "    M_Btn \"Missions\" [covered by @StoreDialog]")) << shown;
    EXPECT_EQ(run("click @M_Btn"),
              "fail: click @M_Btn: expected a clickable button on @M_Btn, got a button covered by @StoreDialog");
    EXPECT_EQ(run("expect clickable @StoreBuy"), "ok");
    EXPECT_EQ(run("expect unclickable @StoreBuy"), "fail: expect unclickable @StoreBuy: expected unclickable, got clickable");

    // Its boxes are where the window draws them, and inside the sheet.
    const AutomationRect sheet = automation_rect(*session, "@StoreDialog");
    const AutomationRect buy = automation_rect(*session, "@StoreBuy");
    ASSERT_TRUE(sheet.rect && buy.rect) << sheet.error << buy.error;
    EXPECT_GE(buy.rect->x, sheet.rect->x);
    EXPECT_LE(buy.rect->x + buy.rect->w, sheet.rect->x + sheet.rect->w);
    EXPECT_GE(buy.rect->h, 84) << "45 CSS px on an 844x390 phone";

    // After the purchase nothing may be pending and the unlock must be in the preferences.
    EXPECT_EQ(run("click @StoreBuy"), "ok");
    seconds(0.1);
    EXPECT_EQ(run("expect store pending 0"), "ok");
    EXPECT_EQ(run("expect pref Unlock_Level 14"), "ok");
    // Finding the text at position 0 makes this a prefix check, which leaves the end of the
    // message open. The sheet is gone, so the button is missing and no longer merely covered.
    EXPECT_EQ(run("click @StoreBuy").rfind("fail: click @StoreBuy: expected a clickable button on @StoreBuy, got no", 0), 0u);
    EXPECT_EQ(run("expect clickable @M_Btn"), "ok");
}

TEST_F(ScreenCover, AFullScreenAdCoversEverythingUntilItsCloseButton) {
    seconds(17);
    // The ad is loaded before the click, so that opening the missions has one to show.
    ASSERT_EQ(run("sdk interstitial loaded"), "ok");
    ASSERT_EQ(run("click @M_Btn"), "ok");
    seconds(0.1);
    EXPECT_TRUE(has_line(look(), "FullScreenAd \"Advertisement\"")) << look();
    EXPECT_EQ(run("expect unclickable @LevelSelectionBackBtn"), "ok");
    const AutomationRect close = automation_rect(*session, "@FullScreenAdClose");
    ASSERT_TRUE(close.rect) << close.error;
    // The smaller side is measured, so a wide but flat close button would fail.
    EXPECT_GE(std::min(close.rect->w, close.rect->h), 84) << "45 CSS px on an 844x390 phone";
    EXPECT_EQ(run("click @FullScreenAdClose"), "ok");
    seconds(0.1);
    EXPECT_EQ(look().find("FullScreenAd"), std::string::npos) << look();
    EXPECT_EQ(run("expect clickable @LevelSelectionBackBtn"), "ok");
}

}  // namespace
