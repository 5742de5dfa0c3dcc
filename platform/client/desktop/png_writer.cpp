#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/client/frame_renderer.h"

namespace client {

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
               std::string* error) {
    // SDL only reads the pixels, though its signature takes them mutable.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace client
