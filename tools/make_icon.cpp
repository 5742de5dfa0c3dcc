// make_icon SIZE FILE.png: writes the program's icon at SIZE pixels, for the
// install's icon theme folders.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/client/app_icon.h"
#include "platform/client/frame_renderer.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::cerr << "usage: make_icon SIZE FILE.png (SIZE 16 to 1024)\n";
        return 2;
    }
    std::string error;
    if (!client::write_png(argv[2], client::draw_app_icon(size), size, size, &error)) {
        std::cerr << "make_icon: " << error << "\n";
        return 1;
    }
    return 0;
}
