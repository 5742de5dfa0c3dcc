#pragma once

#include <stdexcept>

namespace commando::driver {

// A line that cannot be carried out as written: an unknown command, class,
// field or handler, a missing or extra argument, a bad number, a broken
// quote. The message names what is wrong; the front-end adds where.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace commando::driver
