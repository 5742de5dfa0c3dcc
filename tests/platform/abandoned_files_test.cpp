// What a kill leaves behind is removed at the next launch, and only that:
// the temp folders of examinations a kill stopped (each a copy of a store),
// and the ledger's half-written temporaries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/engine/safe_file.h"
#include "platform/engine/sqlite_prefs_examination.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Backdates both the access and the modification time by the given seconds, on the link itself if
// p is one. A failed ASSERT here returns only from this helper, so the calling test goes on.
void age(const fs::path& p, int seconds) {
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(AbandonedFiles, ExaminationsAKillStoppedAreRemovedButNotOnesUnderWayOrJustMade) {
    testing_support::TempDir tmp;
    const char* old_tmpdir = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned; later
    // old_tmpdir only tells whether the variable was set at all.
    const std::string saved = old_tmpdir ? old_tmpdir : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);

    const auto folder = [&](const std::string& name, int seconds_old, bool with_copy = true) {
        const fs::path f = tmp / name;
        fs::create_directory(f);
        if (with_copy) testing_support::write_file(f / "store", "a copy of a store");
        // Ageing comes last: writing the store inside would set the folder's modification time
        // back to now.
        age(f, seconds_old);
        return f;
    };
    // Zero seconds old, yet expected to go: a folder with a copy in it and no lock needs no
    // waiting time. An empty one goes only when old, here 60 seconds against 0 for just_made.
    const fs::path abandoned = folder("commando-examine-aB3dE9", 0);
    const fs::path abandoned_empty = folder("commando-examine-aB3dE8", 60, false);
    const fs::path under_way = folder("commando-examine-Zz0000", 60);
    const fs::path just_made = folder("commando-examine-Yy1111", 0, false);
    const fs::path someone_elses = folder("other-examine-aB3dE9", 60);
    // The lock sits on the folder itself and belongs to this open descriptor, so it also counts
    // against a second open in the same process and lasts until the close below.
    const int held = ::open(under_way.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    engine::remove_abandoned_examinations();
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(abandoned_empty));
    EXPECT_TRUE(fs::exists(under_way / "store"));
    EXPECT_TRUE(fs::exists(just_made)) << "perhaps not yet locked by the examination that made it";
    EXPECT_TRUE(fs::exists(someone_elses / "store"));
    ::close(held);
    if (old_tmpdir) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

TEST(AbandonedFiles, StaleTemporariesOfAFileAreRemovedButNoLinkFifoOrOtherFile) {
    testing_support::TempDir dir;
    const fs::path ledger = dir / "prefs.sqlite3.store-ledger";
    testing_support::write_file(ledger, "the ledger");
    testing_support::write_file(ledger.string() + ".tmp", "half");          // of an older build
    testing_support::write_file(ledger.string() + ".tmp-Ab12Cd", "half");   // of this one
    // Eight characters follow the dash, where the removed name has six.
    testing_support::write_file(ledger.string() + ".tmp-toolong1", "not one");
    testing_support::write_file(dir / "target", "kept");
    // Link00 and Fifo00 have the six characters of a real temporary, so only their file type can
    // save them.
    fs::create_symlink(dir / "target", ledger.string() + ".tmp-Link00");
    ASSERT_EQ(::mkfifo((ledger.string() + ".tmp-Fifo00").c_str(), 0600), 0);

    engine::remove_stale_temporaries(ledger);
    EXPECT_EQ(testing_support::read_file(ledger), "the ledger");
    EXPECT_FALSE(fs::exists(ledger.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(ledger.string() + ".tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(ledger.string() + ".tmp-toolong1"));
    EXPECT_TRUE(fs::is_symlink(ledger.string() + ".tmp-Link00"));
    EXPECT_EQ(testing_support::read_file(dir / "target"), "kept");
    EXPECT_TRUE(fs::is_fifo(ledger.string() + ".tmp-Fifo00"));
}

}  // namespace
