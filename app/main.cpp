#include <cstdio>

#include "scenes/launch.h"

int main() {
    commando::Device device;
    auto world = commando::launch(device, {});
    world->step(1.0 / 60);
    commando::exit_orderly(*world);
    std::puts("commando");
    return 0;
}
