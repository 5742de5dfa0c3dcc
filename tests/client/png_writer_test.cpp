// PNG files: what is written reads back, and a write that fails says so.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "platform/client/frame_renderer.h"
#include "tests/platform/temp_dir.h"

namespace {

const std::vector<std::uint8_t> kTwoByTwo = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};

TEST(PngWriter, WritesPixelsThatReadBack) {
    const testing_support::TempDir dir;
    const std::string path = (dir / "p.png").string();
    std::string why;
    ASSERT_TRUE(client::write_png(path, kTwoByTwo, 2, 2, &why)) << why;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(rgba, nullptr);
    const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(px[y * rgba->pitch + i], kTwoByTwo[static_cast<std::size_t>(y * 8 + i)]);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

// A device (which would swallow the picture or fail as a full disk does)
// and a missing folder: false, and the reason names the file.
TEST(PngWriter, AWriteThatFailsSaysWhichFileAndWhy) {
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/dev/full", "cannot write /dev/full: it is a character device, not a regular file; it is left as it is"},
        {"/dev/null", "cannot write /dev/null: it is a character device, not a regular file; it is left as it is"},
        {"/nonexistent-folder/p.png",
         "cannot write /nonexistent-folder/p.png: cannot create a file beside it: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(client::write_png(c.path, kTwoByTwo, 2, 2, &why)) << c.path;
        EXPECT_EQ(why, c.reason);
    }
}

}  // namespace
