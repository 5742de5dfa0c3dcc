// commando --reset-settings puts every setting in the player's settings file
// back to its default, and says so; without a home for the file it says why.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/client/settings_file.h"
#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;

TEST(ResetSettings, EverySettingBackToItsDefault) {
    std::string name = (fs::temp_directory_path() / "commando-reset-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const fs::path config = name, file = config / "commando" / "settings.toml";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "[mouse]\nsensitivity = 3.0\ninvert_y = true\n[keys]\nFire = \"F\"\n";

    const auto reset = commando::testing::run_shell("XDG_CONFIG_HOME='" + config.string() + "' " + COMMANDO_BINARY +
                                                    " --reset-settings 2>&1");
    EXPECT_EQ(reset.status, 0);
    EXPECT_EQ(reset.out, "every setting is back to its default in " + file.string() + "\n");
    std::ostringstream warnings;
    EXPECT_EQ(client::read_settings(file, warnings), services::PlayerSettings{});
    EXPECT_EQ(warnings.str(), "");

    // Built by appends: GCC 12 at -O2 warns falsely (-Warray-bounds) about
    // a literal + the binary's path + a literal in one expression.
    std::string homeless_command = "env -u XDG_CONFIG_HOME -u HOME ";
    homeless_command += COMMANDO_BINARY;
    homeless_command += " --reset-settings 2>&1";
    const auto homeless = commando::testing::run_shell(homeless_command);
    EXPECT_EQ(homeless.status, 1);
    EXPECT_EQ(homeless.out, "commando: neither XDG_CONFIG_HOME nor HOME is set: there is no settings file\n");
    fs::remove_all(config);
}

}  // namespace
