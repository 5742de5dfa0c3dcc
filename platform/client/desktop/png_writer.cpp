#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/client/frame_renderer.h"
#include "platform/engine/whole_file.h"

namespace client {

namespace {

// An SDL stream that appends what is written to a string: the PNG is made
// in memory, so that every failure to put it on disk is seen below (SDL's
// file stream buffers its writes and drops the error of the last flush).
SDL_RWops* string_sink(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &bytes;
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
               std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    // SDL only reads the pixels, though its signature takes them mutable.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return fail(SDL_GetError());
    std::string png;
    SDL_RWops* sink = string_sink(png);
    const bool encoded = sink && IMG_SavePNG_RW(surface, sink, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return fail(IMG_GetError());
    if (const std::string why = engine::write_whole_file(path, png); !why.empty()) return fail(why);
    return true;
}

}  // namespace client
