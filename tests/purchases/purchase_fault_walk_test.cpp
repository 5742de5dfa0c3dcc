// Faults walked over every file operation of a purchase's grant and of the
// daily claim, on a real store file: after each injected fault a purchase is
// answered Complete only when its grant is durable, a claim is durable only
// together with what it pays, and the next launch without faults sees the
// last durable state (or, where a failed commit still reached the disk, that
// commit whole) and delivers what is pending once.
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/sqlite_prefs_backend.h"
#include "platform/services/daily_rewards_calendar.h"
#include "tests/menu_offers/offers_fixture.h"
#include "tests/platform/fault_vfs.h"
#include "tests/platform/temp_dir.h"
#include "tests/purchases/watched_backend.h"

namespace offers_test {
namespace {

using testing_support::FaultOp;
using testing_support::FaultVfs;
using testing_support::Persist;

const char* const kGunKeys[] = {"gun2", "gun3", "gun4", "gun5", "gun6"};

struct Fault {
    FaultOp op;
    int error;
    bool short_write = false;
};
const Fault kFaults[] = {
    {FaultOp::Open, SQLITE_CANTOPEN},      {FaultOp::Read, SQLITE_IOERR_READ},
    {FaultOp::Write, SQLITE_FULL},         {FaultOp::Write, SQLITE_FULL, true},
    {FaultOp::Write, SQLITE_IOERR_WRITE},  {FaultOp::Sync, SQLITE_IOERR_FSYNC},
    {FaultOp::Lock, SQLITE_BUSY},
};
const char* op_name(FaultOp op) {
    switch (op) {
        case FaultOp::Open: return "open";
        case FaultOp::Read: return "read";
        case FaultOp::Write: return "write";
        case FaultOp::Sync: return "sync";
        case FaultOp::Lock: return "lock";
    }
    return "?";
}

class FaultWalkTest : public OffersTest {
protected:
    FaultVfs vfs;
    std::unique_ptr<testing_support::TempDir> dir;
    int grant_commits = 0;  // commits of the weapons grant since the launch
    int faults_injected = 0;

    // A fresh store file, opened through the fault VFS at every launch.
    void fresh_device() {
        log.reset();
        world.reset();
        dir = std::make_unique<testing_support::TempDir>();
        device = {};
        device.make_prefs_backend = [this]() -> std::unique_ptr<engine::PrefsBackend> {
            auto opening = engine::SqlitePrefsBackend::open(*dir / "prefs.sqlite3", {FaultVfs::kName});
            if (!opening.backend) {
                ADD_FAILURE() << opening.error;
                return std::make_unique<engine::MemoryPrefsBackend>();
            }
            return std::make_unique<WatchedBackend>(std::move(opening.backend),
                                                    [this](const engine::PrefMap& changes, bool committed) {
                                                        if (committed && changes.contains("gun2")) ++grant_commits;
                                                    });
        };
    }
    // The process dies; the next one starts without faults.
    void crash_and_relaunch() {
        log.reset();
        world.reset();
        vfs.reset();
        grant_commits = 0;
        launch();
    }
    void inject(FaultOp op, int n, const Fault& f, Persist persist) {
        vfs.reset();
        vfs.fail(op, n, f.error, persist, f.short_write);
    }
    void note_injected() { faults_injected += vfs.injected(); }

    // What the last process reported durable and what it held in memory.
    struct Outcome {
        engine::PrefMap durable, memory;
    };
    Outcome outcome() const {
        Outcome o;
        o.memory = world->store().values();
        for (const auto& [key, v] : o.memory)
            if (const engine::PrefValue* d = world->store().find_durable(key)) o.durable.emplace(key, *d);
        return o;
    }
    // The new launch read the last durable state, or that state with the
    // failed commit whole (it may have reached the disk before failing).
    void expect_relaunch_sees(const Outcome& before) const {
        const engine::PrefMap& now = world->store().values();
        const bool as_durable = now == before.durable;
        const bool as_memory = now == before.memory;
        EXPECT_TRUE(as_durable || as_memory) << "the relaunch read neither the durable state nor the whole failed commit";
    }

    // Counts the calls of each kind that `run` makes without a fault.
    template <class Setup, class Run>
    std::map<FaultOp, int> count_calls(Setup setup, Run run) {
        fresh_device();
        setup();
        vfs.reset();
        run();
        std::map<FaultOp, int> calls;
        for (const Fault& f : kFaults) calls[f.op] = vfs.calls(f.op);
        return calls;
    }
};

TEST_F(FaultWalkTest, PurchaseGrantIsCompletedOnlyOnceDurable) {
    const auto setup = [this] {
        launch();
        start_with_store();
        click(menu().unlockAllWeapon);
        ASSERT_FALSE(store().answer_purchase());
    };
    const auto grant_frame = [this] { frames(1); };
    const std::map<FaultOp, int> calls = count_calls(setup, grant_frame);
    ASSERT_GT(calls.at(FaultOp::Write), 0);
    ASSERT_GT(calls.at(FaultOp::Sync), 0);

    int points = 0;
    for (const Fault& f : kFaults)
        for (int n = 1; n <= calls.at(f.op); ++n)
            for (const Persist persist : {Persist::Once, Persist::FromThenOn}) {
                SCOPED_TRACE(std::string(op_name(f.op)) + " " + std::to_string(n) + " fails with " +
                             std::to_string(f.error) + (f.short_write ? " (short)" : "") +
                             (persist == Persist::Once ? ", once" : ", from then on"));
                ++points;
                fresh_device();
                setup();
                inject(f.op, n, f, persist);
                grant_frame();
                frames(61);  // the manager's retry
                note_injected();
                const bool completed = store().pending_count() == 0;
                for (const char* key : kGunKeys) {
                    if (completed) {
                        EXPECT_EQ(durable(key), 1) << key << ": completed with the grant not durable";
                    }
                }
                if (persist == Persist::Once) {
                    EXPECT_TRUE(completed) << "the retry saves it once the disk is back";
                }
                const Outcome before = outcome();

                crash_and_relaunch();
                expect_relaunch_sees(before);
                start_with_store();
                for (const char* key : kGunKeys) EXPECT_EQ(durable(key), 1) << key;
                EXPECT_EQ(store().pending_count(), 0u);
                EXPECT_EQ(grant_commits, completed ? 0 : 1) << "what was pending is delivered once";
            }
    std::printf("purchase grant: %d fault points walked, %d faults injected\n", points, faults_injected);
}

TEST_F(FaultWalkTest, DailyClaimIsDurableOnlyWithWhatItPays) {
    const auto setup = [this] {
        launch();
        frames(1);
    };
    const auto claim = [this] { world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>()->Claim(); };
    const std::map<FaultOp, int> calls = count_calls(setup, claim);
    ASSERT_GT(calls.at(FaultOp::Write), 0);

    int points = 0;
    for (const Fault& f : kFaults)
        for (int n = 1; n <= calls.at(f.op); ++n) {
            SCOPED_TRACE(std::string(op_name(f.op)) + " " + std::to_string(n) + " fails with " +
                         std::to_string(f.error) + (f.short_write ? " (short)" : ""));
            ++points;
            fresh_device();
            setup();
            inject(f.op, n, f, Persist::FromThenOn);
            claim();
            note_injected();
            EXPECT_EQ(durable("coins") == 100, durable("DailyRewards_LastClaimedDay") == 1) << "reported together";
            const Outcome before = outcome();

            crash_and_relaunch();
            expect_relaunch_sees(before);
            const bool paid = pref("coins") == 100;
            EXPECT_EQ(paid, world->store().has_key("DailyRewards_LastClaimedDay")) << "saved together";
            frames(1);
            EXPECT_EQ(calendar().can_claim_today(), !paid);
            claim();  // a second try the same day pays only if the first was lost
            EXPECT_EQ(durable("coins"), 100);
        }
    std::printf("daily claim: %d fault points walked, %d faults injected\n", points, faults_injected);
}

}  // namespace
}  // namespace offers_test
