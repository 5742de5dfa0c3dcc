// Where F12's screenshots go: the player's pictures folder as the XDG user
// directories name it, commando/ inside it, and a name no earlier picture has.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/client/pictures_folder.h"

namespace {

namespace fs = std::filesystem;

// Finds the screenshots folder and file name inside a throwaway home directory. Each test gets its
// own temporary home, removed afterwards. The environment is handed in as a map, so a case states
// just the variables it needs, and a config file written by one step stays in force for the
// lookups after it.
class PicturesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so it needs this writable copy of the path.
        std::string name = (fs::temp_directory_path() / "commando-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        home_ = name;
    }
    void TearDown() override { fs::remove_all(home_); }

    std::optional<fs::path> folder(const std::map<std::string, std::string>& env) {
        // An unset variable gives nullptr, as getenv does; a set one points into env's own string.
        return client::screenshot_folder([&env](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    }
    void user_dirs(const fs::path& config, const std::string& text) {
        fs::create_directories(config);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next lookup.
        std::ofstream(config / "user-dirs.dirs") << text;
    }

    fs::path home_;
};

TEST_F(PicturesFolder, TheXdgPicturesFolderElseTheUserDirsOneElseHomePictures) {
    const std::string home = home_.string();
    // Must come before any user-dirs.dirs exists in this home, or the Pictures fallback would not
    // be reached.
    EXPECT_EQ(folder({{"HOME", home}}), home_ / "Pictures" / "commando");
    EXPECT_EQ(folder({{"HOME", home}, {"XDG_PICTURES_DIR", "/data/pics"}}), fs::path("/data/pics/commando"));
    EXPECT_EQ(folder({}), std::nullopt);

    user_dirs(home_ / ".config", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(folder({{"HOME", home}}), home_ / "Bilder" / "commando");
    user_dirs(home_ / "xdg", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    EXPECT_EQ(folder({{"HOME", home}, {"XDG_CONFIG_HOME", (home_ / "xdg").string()}}), fs::path("/srv/shots/commando"));
    user_dirs(home_ / "odd", "XDG_PICTURES_DIR=\"relative/place\"\n");
    // Falls back to Pictures, not to the Bilder still named in .config: XDG_CONFIG_HOME replaces
    // that folder.
    EXPECT_EQ(folder({{"HOME", home}, {"XDG_CONFIG_HOME", (home_ / "odd").string()}}), home_ / "Pictures" / "commando")
        << "a folder that is not absolute is no folder";
}

TEST_F(PicturesFolder, AScreenshotTakesANameNoEarlierPictureHas) {
    const std::time_t at = 1767225600;  // a second's stamp; the name is in local time
    const fs::path first = client::screenshot_file(home_, at);
    EXPECT_EQ(first.parent_path(), home_);
    EXPECT_TRUE(first.filename().string().starts_with("commando-")) << first;
    EXPECT_EQ(first.extension(), ".png");
    // The name counts as taken once the file exists; the same second then gets "-2" before the
    // extension.
    std::ofstream(first) << "x";
    const fs::path second = client::screenshot_file(home_, at);
    EXPECT_EQ(second.filename().string(), first.stem().string() + "-2.png");
}

}  // namespace
