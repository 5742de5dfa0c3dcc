// A crash at each step of a purchase, as crash-app has it: whatever was
// durable at that moment (the preferences' last commit and the store's
// record) is all the next launch has. No step loses the purchase, and none
// leaves the player with more than one grant's worth.
#include <array>
#include <functional>
#include <map>
#include <string>

#include "scenes/scene_settings.h"
#include "tests/menu_offers/offers_fixture.h"
#include "tests/purchases/watched_backend.h"

namespace offers_test {
namespace {

enum Step { BeforeGrant, AfterGrantBeforeFlush, AfterFlushBeforeComplete, AfterComplete, kSteps };

// What a crash at one moment leaves behind.
struct Durable {
    engine::PrefMap committed;
    services::PurchaseRecord store_record;
};

const char* const kGunKeys[] = {"gun2", "gun3", "gun4", "gun5", "gun6"};

class PurchaseCrashMatrixTest : public OffersTest {
protected:
    Durable now() const { return {device.memory_prefs->committed, *device.purchases}; }
    // Commits since the launch that wrote the weapons grant.
    int grant_commits = 0;

    void watch_commits(std::function<void(bool committed)> on_grant_commit) {
        device.make_prefs_backend = [this, on_grant_commit] {
            return std::make_unique<WatchedBackend>(std::make_unique<engine::MemoryPrefsBackend>(device.memory_prefs),
                                                    [this, on_grant_commit](const engine::PrefMap& changes, bool done) {
                                                        if (!changes.contains("gun2")) return;
                                                        if (done) ++grant_commits;
                                                        if (on_grant_commit) on_grant_commit(done);
                                                    });
        };
    }
    // A new process on what the crash left.
    void relaunch_on(const Durable& d) {
        device = {};
        device.memory_prefs->committed = d.committed;
        *device.purchases = d.store_record;
        watch_commits(nullptr);
        grant_commits = 0;
        launch();
        start_with_store();
    }
};

TEST_F(PurchaseCrashMatrixTest, CrashAtEachStepLosesNoPurchaseAndGrantsNoneTwice) {
    std::array<Durable, kSteps> at;
    watch_commits([&](bool committed) { at[committed ? AfterFlushBeforeComplete : AfterGrantBeforeFlush] = now(); });
    launch();
    world->store().set_int("coins", 700);
    ASSERT_TRUE(world->store().flush());
    start_with_store();
    click(menu().unlockAllWeapon);
    ASSERT_FALSE(store().answer_purchase());
    at[BeforeGrant] = now();
    frames(1);
    at[AfterComplete] = now();
    ASSERT_EQ(grant_commits, 1);

    struct Case {
        Step step;
        const char* what;
        bool granted_durably;  // at the moment of the crash
        std::size_t store_unfinished;
        int grants_after;  // grant commits in the next launch: the store delivers it again
    };
    const Case cases[] = {
        {BeforeGrant, "charged, not yet granted", false, 1, 1},
        {AfterGrantBeforeFlush, "granted in memory only", false, 1, 1},
        // Delivered again: the unlock is written once more, to the same values.
        {AfterFlushBeforeComplete, "granted durably, not completed", true, 1, 1},
        {AfterComplete, "completed", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Durable& d = at[c.step];
        EXPECT_EQ(d.committed.contains("gun2"), c.granted_durably);
        EXPECT_EQ(d.store_record.unfinished.size(), c.store_unfinished) << "completed only after the grant is durable";

        relaunch_on(d);
        EXPECT_EQ(grant_commits, c.grants_after);
        for (const char* key : kGunKeys) EXPECT_EQ(durable(key), 1) << key;
        EXPECT_EQ(durable("coins"), 700) << "nothing else changes";
        EXPECT_EQ(store().pending_count(), 0u);

        relaunch_on(now());  // and the launch after that has nothing more to give
        EXPECT_EQ(grant_commits, 0);
        EXPECT_EQ(store().pending_count(), 0u);
        EXPECT_FALSE(shown(menu().unlockAllWeapon)) << "nothing left to buy";
        call("unlockWeapons");
        frames(1);
        EXPECT_EQ(log->count(purchase_failed_line(commando::settings::kProducts[2].id, "DuplicateTransaction")),
                  1)
            << "never charged twice";
    }
}

}  // namespace
}  // namespace offers_test
