#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace commando::sim {

// The terminal's progress line: players done, the rate, the time left.
// On a terminal it is redrawn in place; elsewhere a line every few seconds.
class ProgressLine {
public:
    ProgressLine(std::FILE* out, bool terminal, std::string label);
    void update(int done, int count);
    void finish(int count);

    static std::string format(int done, int count, double seconds);

private:
    std::FILE* out_;
    bool terminal_;
    std::string label_;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
    double last_printed_ = -1e9;
};

}  // namespace commando::sim
