/*
 * Saves and loads the purchase ledger in a real temporary folder and checks what is left on disk
 * afterwards. Three outcomes are kept apart: an absent file loads as an empty record, a damaged
 * one is moved aside and also loads as empty, and one that cannot be read or written is an error.
 * The folder listing matters as much as the returned values, since it shows stray temporary files
 * and renamed ledgers.
 */
#include "platform/services/purchasing_ledger_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using services::PurchaseLedgerFile;
using services::PurchaseRecord;

class PurchaseLedgerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id make the folder unique, so tests running in parallel
        // processes do not delete each other's files.
        dir = fs::temp_directory_path() /
              ("ledger_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, because the tests
        // count the files in the folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
    fs::path dir;
    // The ledger's name is the preferences file's name plus a suffix: prefs.sqlite3 gives
    // prefs.sqlite3.store-ledger in the same folder.
    fs::path path() const { return PurchaseLedgerFile::beside(dir / "prefs.sqlite3"); }
};

TEST_F(PurchaseLedgerFileTest, SavedRecordReadsBackAndAbsentFileIsEmpty) {
    const PurchaseLedgerFile ledger(path());
    EXPECT_EQ(ledger.path(), dir / "prefs.sqlite3.store-ledger");
    const auto empty = ledger.load();
    EXPECT_FALSE(empty.error);
    EXPECT_TRUE(empty.record.unfinished.empty());

    PurchaseRecord record;
    record.unfinished = {{"p.weapons", "T7"}, {"p.coins \"x\"", "T9"}};
    record.owned = {"p.weapons", "p.levels"};
    record.transactions_made = 9;
    ASSERT_EQ(ledger.save(record), std::nullopt);
    // The second record is shorter than the first. Had the save written over the old bytes without
    // cutting the file, the tail of the first would remain and the load would not come back clean.
    record.unfinished.pop_back();
    ASSERT_EQ(ledger.save(record), std::nullopt);  // replaces the file whole

    const auto loaded = ledger.load();
    EXPECT_FALSE(loaded.error);
    EXPECT_TRUE(loaded.moved_aside.empty());
    ASSERT_EQ(loaded.record.unfinished.size(), 1u);
    EXPECT_EQ(loaded.record.unfinished[0].product_id, "p.weapons");
    EXPECT_EQ(loaded.record.unfinished[0].transaction_id, "T7");
    EXPECT_EQ(loaded.record.owned, record.owned);
    EXPECT_EQ(loaded.record.transactions_made, 9u);
    EXPECT_EQ(files().size(), 1u) << "no temporary file left behind";
}

TEST_F(PurchaseLedgerFileTest, DamagedLedgerIsMovedAsideByteForByteWithOneLine) {
    // Covers text that is not JSON as well as valid JSON of the wrong shape: another version, a
    // number where a product id or an owned id belongs, a negative count, an array at the top.
    const char* damaged[] = {
        "",
        "garbage\x01\x02",
        R"({"version":1,"unfinished":[{"product":"p.weapons","transaction":"T1"}],"owned":[)",  // torn
        R"({"version":2,"unfinished":[],"owned":[],"transactions_made":0})",
        R"({"version":1,"unfinished":[{"product":3,"transaction":"T1"}],"owned":[],"transactions_made":1})",
        R"({"version":1,"unfinished":[],"owned":["a",4],"transactions_made":1})",
        R"({"version":1,"unfinished":[],"owned":[],"transactions_made":-1})",
        R"([1,2])",
        // Normal play never makes two entries of one transaction.
        R"({"version":1,"unfinished":[{"product":"a","transaction":"T1"},{"product":"b","transaction":"T1"}],"owned":[],"transactions_made":1})",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        // The folder is made anew for each case. Otherwise the ledger moved aside in the previous
        // round would still be there, and the count of one file below would fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(path(), std::ios::binary) << content;
        const auto loaded = PurchaseLedgerFile(path()).load();
        // Damage is not an error to the caller: the load succeeds with an empty record, and the
        // move is told only through moved_aside.
        EXPECT_FALSE(loaded.error);
        EXPECT_TRUE(loaded.record.unfinished.empty());
        ASSERT_EQ(loaded.moved_aside.size(), 1u);
        // The message must fit on one line and name both the old path and the new one, so that a
        // player's file can be found again from a log.
        EXPECT_EQ(loaded.moved_aside[0].find('\n'), std::string::npos);
        EXPECT_NE(loaded.moved_aside[0].find(path().string()), std::string::npos) << loaded.moved_aside[0];
        EXPECT_FALSE(fs::exists(path()));
        const auto left = files();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].filename().string().starts_with("prefs.sqlite3.store-ledger.damaged-"));
        EXPECT_NE(loaded.moved_aside[0].find(left[0].string()), std::string::npos);
        EXPECT_EQ(read(left[0]), content);
    }
}

TEST_F(PurchaseLedgerFileTest, UnreadableOrUnwritableLedgerIsAnErrorAndTouchesNothing) {
    // A folder at that path cannot be read as a file, which says nothing about damage, so it must
    // be reported and left in place, not moved aside.
    fs::create_directories(path());  // a folder where the file should be
    const auto loaded = PurchaseLedgerFile(path()).load();
    ASSERT_TRUE(loaded.error);
    EXPECT_NE(loaded.error->find(path().string()), std::string::npos) << *loaded.error;
    EXPECT_TRUE(fs::is_directory(path()));

    // The parent folder does not exist. Save reports this and does not create the missing folder.
    const PurchaseLedgerFile nowhere(dir / "absent" / "prefs.sqlite3.store-ledger");
    const auto error = nowhere.save(PurchaseRecord{});
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("absent"), std::string::npos) << *error;
}

}  // namespace
