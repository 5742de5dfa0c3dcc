// The weapon panel: the display rule, the browse arrows and buying with coins.
#include <optional>
#include <string>

#include "menu/GunForwardArrow.h"
#include "menu/gun_table.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using commando::Main_Menu;

// The one gun display shown, 0 when none or several are.
int shown_display(MenuFixture& f) {
    // Holds 0 for none so far, a gun number for exactly one, and -1 for several. With g2 and g5
    // shown it goes 0, 2, -1. As -1 also counts as found, a third display leaves it there, and the
    // return turns it into 0.
    int found = 0;
    for (int n = 1; n <= 6; ++n)
        if (f.shown(std::string("g").append(std::to_string(n)))) found = found ? -1 : n;
    return found < 0 ? 0 : found;
}

// Opens the weapon panel for each test. The frame must come before play(), because the menu's
// start writes gun1 = 1 and the panel would otherwise find gun 1 unowned.
class WeaponPanelTest : public MenuTest {
protected:
    void SetUp() override {
        frames(1);
        menu().play();
    }

    // Checks together the four things the display rule sets. The arrows are left out because their
    // state depends on how the gun was reached, not just on which gun it is.
    void expect_panel(int gun, const std::string& price, bool buy_shown, bool select_clickable) {
        EXPECT_EQ(shown_display(*this), gun);
        EXPECT_EQ(text("gun_price"), price);
        EXPECT_EQ(shown("buyBtn"), buy_shown);
        EXPECT_EQ(clickable("selectBtn"), select_clickable);
    }
};

TEST_F(WeaponPanelTest, OpensOnGunOneReadyToSelect) {
    expect_panel(1, "AVAILABLE", false, true);
    EXPECT_FALSE(clickable("prevBtn"));
    EXPECT_TRUE(clickable("nextBtn"));
}

// The gun on show is a model the player turns: dragging it twists its rigid
// body about the vertical axis every physics step, from the next one on, and
// every gun of the panel is built so.
TEST_F(WeaponPanelTest, DraggingTheGunOnShowTurnsIt) {
    for (int gun = 1; gun <= 6; ++gun) {
        SCOPED_TRACE(gun);
        engine::GameObject* display = object(std::string("@g").append(std::to_string(gun)));
        ASSERT_NE(display, nullptr);
        auto* body = display->get_component<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        frames(1);
        EXPECT_EQ(body->torque_calls, 0) << "untouched";
        world->input().begin_drag(*display);
        // The twist starts with the physics step after the drag begins, so two frames are run
        // before looking for it.
        frames(2);
        EXPECT_GT(body->torque_calls, 0);
        // Only the direction is pinned down; the strength of the twist is left open.
        EXPECT_LT(body->accumulated_torque.y, 0);
        world->input().end_drag();
        frames(1);
        // Brings the next gun's display up for the next round. On gun 6 the forward arrow is
        // disabled, so there is no click.
        if (gun < 6) click("nextBtn");
    }
}

// One step of a sequence played on a single panel: keys written by one row are still there for the
// rows after it.
struct DisplayCase {
    int gun;
    std::optional<int> key;  // the ownership key's value; unwritten when empty
    const char* price;
    bool buy_shown;
    bool select_clickable;
};

TEST_F(WeaponPanelTest, GunButtonAppliesTheDisplayRule) {
    const DisplayCase cases[] = {
        {1, std::nullopt, "AVAILABLE", false, true},  // the menu start wrote "gun1" = 1
        {1, 0, "AVAILABLE", true, false},             // gun 1 always reads available
        {2, std::nullopt, "1500$", true, false},
        {3, std::nullopt, "2500$", true, false},
        {4, std::nullopt, "3500$", true, false},
        {5, std::nullopt, "4500$", true, false},
        {6, std::nullopt, "5500$", true, false},
        {3, 1, "AVAILABLE", false, true},
        {3, 2, "2500$", true, false},  // only exactly 1 is owned
        {5, 1, "AVAILABLE", false, true},
        {6, 1, "AVAILABLE", false, true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun) + " key " + (c.key ? std::to_string(*c.key) : "unwritten"));
        // Rows that need an unwritten key must come before those that write it. Gun 3, for
        // example, is tried unwritten, then with 1, then with 2.
        if (c.key) set_pref(commando::keys::gun_key(c.gun), *c.key);
        const int sounds = button_sounds();
        menu().GunBtn_clicked(c.gun);
        EXPECT_EQ(Main_Menu::gun_no, c.gun);
        EXPECT_EQ(button_sounds(), sounds + 1);
        expect_panel(c.gun, c.price, c.buy_shown, c.select_clickable);
    }
}

TEST_F(WeaponPanelTest, GunSixDisablesTheForwardArrowAndNothingEnablesItButBack) {
    // Gun 6 is the last one, so jumping to it disables the forward arrow just as stepping to it
    // does.
    menu().GunBtn_clicked(6);
    EXPECT_FALSE(clickable("nextBtn"));
    menu().GunBtn_clicked(2);
    EXPECT_FALSE(clickable("nextBtn")) << "the gun button never makes an arrow clickable";
    // The back arrow was disabled when the panel opened on gun 1, and jumping to gun 2 leaves it
    // so.
    EXPECT_FALSE(clickable("prevBtn"));
}

// The number is stored even when no gun has it: gun_no becomes 9 while the display, price and
// buttons stay those of gun 3.
TEST_F(WeaponPanelTest, UnknownGunNumberOnlyChangesTheNumber) {
    menu().GunBtn_clicked(3);
    menu().GunBtn_clicked(9);
    EXPECT_EQ(Main_Menu::gun_no, 9);
    expect_panel(3, "2500$", true, false);
}

TEST_F(WeaponPanelTest, ArrowsBrowseAllSixGuns) {
    // The panel opens on gun 1, so five clicks reach gun 6.
    for (int gun = 2; gun <= 6; ++gun) {
        click("nextBtn");
        EXPECT_EQ(Main_Menu::gun_no, gun);
        EXPECT_EQ(shown_display(*this), gun);
    }
    EXPECT_FALSE(clickable("nextBtn"));
    EXPECT_TRUE(clickable("prevBtn")) << "a step forward leaves a way back";

    click("prevBtn");
    expect_panel(5, "4500$", true, false);
    EXPECT_TRUE(clickable("prevBtn"));
    // The step back from gun 6 to gun 5 makes the forward arrow clickable again.
    EXPECT_TRUE(clickable("nextBtn"));
    // Four clicks, from gun 5 down to gun 1, where the back arrow is disabled.
    for (int gun = 4; gun >= 1; --gun) click("prevBtn");
    expect_panel(1, "AVAILABLE", false, true);
    EXPECT_EQ(Main_Menu::gun_no, 1);
    EXPECT_FALSE(clickable("prevBtn"));
    EXPECT_TRUE(clickable("nextBtn"));
}

// With gun1 at 0 the step back changes the display to gun 1, but the price text and buy button
// keep what gun 2 had set, hence 1500$.
TEST_F(WeaponPanelTest, BackArrowOnGunOneLeavesAnUnownedGunsButtonsAsTheyWere) {
    menu().GunBtn_clicked(2);
    set_pref("gun1", 0);
    menu().prevBtn_clicked();
    EXPECT_EQ(shown_display(*this), 1);
    EXPECT_EQ(text("gun_price"), "1500$");
    EXPECT_TRUE(shown("buyBtn"));
    EXPECT_FALSE(clickable("prevBtn"));
}

TEST_F(WeaponPanelTest, ForwardArrowFollowsTheDisplayShownNotTheNumber) {
    Main_Menu::gun_no = 4;  // browsed last before a level; the panel shows the scene's gun 1
    click("nextBtn");
    // gun_no is static and can differ from the display. The step counts from the display, so 1
    // leads to 2; counting from the number would have given 5.
    EXPECT_EQ(Main_Menu::gun_no, 2);
    EXPECT_EQ(shown_display(*this), 2);
}

TEST_F(WeaponPanelTest, ForwardArrowDoesNothingPastTheLastGun) {
    menu().GunBtn_clicked(6);
    const int sounds = button_sounds();
    // The arrow is disabled on gun 6, so the handler is called directly to show that it has its
    // own limit and returns before playing the sound.
    object("nextBtn")->get_component<commando::GunForwardArrow>()->next_clicked();
    EXPECT_EQ(Main_Menu::gun_no, 6);
    EXPECT_EQ(button_sounds(), sounds);
}

// ---- buying ---------------------------------------------------------------------------------

struct BuyCase {
    const char* name;
    int coins;
    int gun;
    std::optional<int> key;  // the ownership key before buying
    int coins_after;
    // Also stands for the gun staying unowned: the test expects ownership to be the opposite of
    // this value. Rows with an owned gun therefore have it false even when the coins are few.
    bool too_few_coins;
    // Whether the purchase makes the store flush; refused and needless purchases must not.
    bool flushed;
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class BuyGunTest : public ::testing::TestWithParam<BuyCase>, public MenuFixture {};

TEST_P(BuyGunTest, ChargesThePriceOnceAndOnlyWhenTheCoinsSuffice) {
    const BuyCase& c = GetParam();
    set_pref("coins", c.coins);
    if (c.key) set_pref(commando::keys::gun_key(c.gun), *c.key);
    frames(1);
    menu().play();
    menu().GunBtn_clicked(c.gun);
    // Both counts are taken after the gun button, which plays a sound of its own, so the
    // differences below belong to the purchase alone.
    const auto flushes = world->store().flush_count();
    const int sounds = button_sounds();

    // Through the button where the panel shows it, straight to the handler otherwise.
    if (shown("buyBtn")) click("buyBtn");
    else menu().buyGun_clicked();

    EXPECT_EQ(button_sounds(), sounds + 1);
    EXPECT_EQ(pref("coins"), c.coins_after);
    EXPECT_EQ(shown("PriceLessBox"), c.too_few_coins);
    EXPECT_EQ(world->store().flush_count(), flushes + (c.flushed ? 1 : 0));
    const bool owned = commando::guns::gun_owned(world->store(), c.gun);
    EXPECT_EQ(owned, !c.too_few_coins);
    if (owned) {
        EXPECT_EQ(text("gun_price"), "AVAILABLE");
        EXPECT_FALSE(shown("buyBtn"));
        EXPECT_TRUE(clickable("selectBtn"));
    } else {
        // A key never written reads as 0, which is why the missing value is compared as 0.
        EXPECT_EQ(pref(commando::keys::gun_key(c.gun)), c.key.value_or(0)) << "nothing is written";
    }
    if (c.flushed) {
        // Reads the flushed copy, not the one in memory, to show that the payment has really been
        // committed.
        const engine::PrefValue* durable = world->store().find_durable("coins");
        ASSERT_NE(durable, nullptr);
        EXPECT_EQ(std::get<std::int32_t>(*durable), c.coins_after);
    }
    frames(1);
    EXPECT_EQ(text("total_coins"), std::to_string(c.coins_after));
}

// The boundary is inclusive: 2499 coins do not buy gun 3 at 2500, while 2500 do and leave 0. Gun 6
// takes 5500 of 10000 and leaves 4500. Ownership is decided before the price, so an owned gun 5
// with 100 coins neither charges nor opens the price box.
INSTANTIATE_TEST_SUITE_P(
    Coins, BuyGunTest,
    ::testing::Values(BuyCase{"OneCoinShort", 2499, 3, std::nullopt, 2499, true, false},
                      BuyCase{"ExactPrice", 2500, 3, std::nullopt, 0, false, true},
                      BuyCase{"MostExpensive", 10000, 6, std::nullopt, 4500, false, true},
                      BuyCase{"KeyHoldingTwoIsNotOwned", 2500, 3, 2, 0, false, true},
                      BuyCase{"AlreadyOwnedChargesNothing", 5000, 3, 1, 5000, false, false},
                      BuyCase{"AlreadyOwnedWithTooFewCoins", 100, 5, 1, 100, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel opens on gun 1, which the menu's start has already made owned, so there is nothing to
// charge.
TEST_F(WeaponPanelTest, BuyingGunOneOnlyPlaysTheSound) {
    set_pref("coins", 100);
    const int sounds = button_sounds();
    menu().buyGun_clicked();
    EXPECT_EQ(button_sounds(), sounds + 1);
    EXPECT_EQ(pref("coins"), 100);
    EXPECT_FALSE(shown("PriceLessBox"));
}

TEST_F(WeaponPanelTest, PriceBoxClosesWithOk) {
    menu().GunBtn_clicked(2);
    // No coins were set, so the balance of 0 cannot cover the 1500 for gun 2.
    click("buyBtn");
    ASSERT_TRUE(shown("PriceLessBox"));
    click("@PriceLessOkBtn");
    EXPECT_FALSE(shown("PriceLessBox"));
    expect_panel(2, "1500$", true, false);
}

TEST_F(WeaponPanelTest, BoughtGunReadsAvailableFromThenOn) {
    // Exactly the price of gun 5.
    set_pref("coins", 4500);
    menu().GunBtn_clicked(5);
    click("buyBtn");
    menu().GunBtn_clicked(2);
    // Three steps forward from gun 2 pass guns 3 and 4 and return to gun 5, so its state is read
    // afresh through the arrows.
    click("nextBtn");
    click("nextBtn");
    click("nextBtn");
    expect_panel(5, "AVAILABLE", false, true);
}

}  // namespace
}  // namespace menu_test
