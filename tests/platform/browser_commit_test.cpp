// In the browser a flush is durable only once the browser has committed the
// saves' folder to disk, which comes after the write returns: the store's
// answers wait for it without anything waiting, and a refused commit fails
// its flush as a full disk does.
#if defined(__EMSCRIPTEN__)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/prefs_store.h"
#include "platform/engine/prefs_writer.h"
#include "tests/platform/fake_browser_commit.h"

namespace {

using engine::PrefValue;
using engine::StorageCommit;

struct BrowserStore {
    testing_support::FakeBrowserCommit browser;
    engine::PrefsStore store{engine::make_thread_writer(std::make_unique<engine::MemoryPrefsBackend>())};
    std::vector<std::string> lines;
    BrowserStore() {
        store.set_reporter([this](std::string_view line) { lines.emplace_back(line); });
    }
};

TEST(BrowserCommit, AFlushIsDurableOnlyOnceTheBrowserHasItOnDisk) {
    BrowserStore b;
    b.store.set_int("coins", 5);
    const auto ticket = b.store.hand_over();
    bool told = false;
    b.store.when_durable(ticket, [&] { told = true; });
    b.store.settle();
    b.store.poll();
    EXPECT_FALSE(b.store.is_durable(ticket));
    EXPECT_EQ(b.store.find_durable("coins"), nullptr);
    EXPECT_FALSE(told);

    b.browser.set(StorageCommit::Durable);
    b.store.poll();
    EXPECT_TRUE(told);
    ASSERT_NE(b.store.find_durable("coins"), nullptr);
    EXPECT_EQ(*b.store.find_durable("coins"), PrefValue{5});
    EXPECT_TRUE(b.lines.empty());
}

TEST(BrowserCommit, ARefusedCommitFailsItsSaveIsSaidAndTheNextSaveCarriesIt) {
    BrowserStore b;
    b.store.set_int("coins", 5);
    b.store.save();
    b.browser.set(StorageCommit::Failed);
    b.store.poll();
    EXPECT_EQ(b.store.failed_flushes(), 1u);
    EXPECT_EQ(b.store.find_durable("coins"), nullptr);
    EXPECT_EQ(b.store.flush_error(), "the browser refused to keep the saves: QuotaExceededError: the quota is used up");
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_NE(b.lines[0].find("Progress could not be saved (the browser refused"), std::string::npos) << b.lines[0];

    b.browser.set(StorageCommit::Durable);
    b.store.save();  // nothing new: the refused one again
    ASSERT_NE(b.store.find_durable("coins"), nullptr);
    EXPECT_EQ(*b.store.find_durable("coins"), PrefValue{5});
    EXPECT_EQ(b.store.flush_error(), "");
}

}  // namespace

#endif
