// Which folder the fonts are read from: the game's own data when it carries
// them (a build tree, the web build), else the system's DejaVu folder (the
// installed package, which depends on fonts-dejavu-core instead).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/client/glyph_atlas.h"
#include "tests/platform/temp_dir.h"

namespace {

TEST(FontDirectory, TheDataFoldersFontsWinElseTheSystemsAreUsed) {
    const testing_support::TempDir data;
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
    EXPECT_EQ(client::font_directory(data.path(), system), system.string()) << "no fonts folder";

    std::filesystem::create_directories(data / "fonts");
    EXPECT_EQ(client::font_directory(data.path(), system), system.string()) << "a fonts folder without the font";

    std::filesystem::create_directory(data / "fonts/DejaVuSans.ttf");
    EXPECT_EQ(client::font_directory(data.path(), system), system.string()) << "a folder named as the font";

    std::filesystem::remove(data / "fonts/DejaVuSans.ttf");
    std::ofstream(data / "fonts/DejaVuSans.ttf") << "font";
    EXPECT_EQ(client::font_directory(data.path(), system), (data / "fonts").string());
}

}  // namespace
