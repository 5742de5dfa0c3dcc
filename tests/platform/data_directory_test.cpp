// The game's own data (its fonts) is found apart from the maps: a data
// folder that holds only levels/ still has the program's fonts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/data_directory.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, AFolderOfMapsAloneKeepsTheProgramsFonts) {
    const char* before = std::getenv("COMMANDO_DATA_DIR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "levels");
    ::setenv("COMMANDO_DATA_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(engine::data_directory(), dir.path());
    EXPECT_EQ(engine::own_data_folder("fonts"), fs::path(COMMANDO_DATA_DIR) / "fonts");
    EXPECT_TRUE(fs::exists(engine::own_data_folder("fonts") / "DejaVuSans.ttf"));
    fs::create_directories(dir.path() / "fonts");  // a folder of its own fonts is its own
    EXPECT_EQ(engine::own_data_folder("fonts"), dir.path() / "fonts");
    saved ? ::setenv("COMMANDO_DATA_DIR", saved->c_str(), 1) : ::unsetenv("COMMANDO_DATA_DIR");
}

}  // namespace
