#pragma once

#include <string>
#include <utility>

namespace commando::driver {

// What one command came to: done (with the value asked for, if any), an
// expectation that does not hold, or a line that could not be carried out.
struct Outcome {
    enum class Kind { Ok, Fail, Error };

    Kind kind = Kind::Ok;
    std::string value;     // Ok: look, dump, echo; empty otherwise
    std::string expected;  // Fail
    std::string got;       // Fail
    std::string message;   // Error

    static Outcome ok(std::string value = {}) { return {Kind::Ok, std::move(value), {}, {}, {}}; }
    static Outcome fail(std::string expected, std::string got) {
        return {Kind::Fail, {}, std::move(expected), std::move(got), {}};
    }
    static Outcome error(std::string message) { return {Kind::Error, {}, {}, {}, std::move(message)}; }

    bool is_ok() const { return kind == Kind::Ok; }
};

}  // namespace commando::driver
