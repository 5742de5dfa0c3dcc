// Export progress and Import progress on the Settings panel: offered only
// where the platform gives a backup of the progress (the browser), and each
// hands its press to it.
#include "platform/services/progress_backup.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

struct CountingBackup final : services::ProgressBackupService {
    int exports = 0, imports = 0;
    void export_progress(engine::World&) override { ++exports; }
    void import_progress(engine::World&) override { ++imports; }
};

class ProgressBackupButtonsTest : public MenuTest {
protected:
    void open_settings() {
        run_seconds(17);
        click("@SettingsBtn");
        ASSERT_TRUE(shown("@SettingsOkBtn"));
    }
};

TEST_F(ProgressBackupButtonsTest, HiddenWhereThePlatformGivesNoBackup) {
    open_settings();
    EXPECT_FALSE(shown("@ExportProgress"));
    EXPECT_FALSE(shown("@ImportProgress"));
}

TEST_F(ProgressBackupButtonsTest, ShownWhereItDoesAndEachPressReachesIt) {
    auto& backup = world->add_service(std::make_shared<CountingBackup>());
    open_settings();
    click("@ExportProgress");
    EXPECT_EQ(backup.exports, 1);
    EXPECT_EQ(backup.imports, 0);
    click("@ImportProgress");
    EXPECT_EQ(backup.imports, 1);
}

}  // namespace
}  // namespace menu_test
