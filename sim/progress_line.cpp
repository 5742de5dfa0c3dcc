/*
 * Prints how far a run has come, redrawn in place on a terminal or as plain lines spaced out in
 * time elsewhere. update() measures the seconds since the object was made and lets format() turn
 * them into a rate and an estimate; finish() prints the total and the time taken.
 */
#include "sim/progress_line.h"

#include <cmath>

namespace commando::sim {

namespace {

constexpr double kPlainEvery = 10;  // seconds between lines when not on a terminal

std::string duration(double seconds) {
    // Rounding comes before the unit is chosen, so 59.7 seconds prints as 1m00s.
    const long s = std::lround(seconds);
    char buffer[32];
    if (s >= 3600) std::snprintf(buffer, sizeof buffer, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60) std::snprintf(buffer, sizeof buffer, "%ldm%02lds", s / 60, s % 60);
    else std::snprintf(buffer, sizeof buffer, "%lds", s);
    return buffer;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool terminal, std::string label)
    : out_(out), terminal_(terminal), label_(std::move(label)) {}

std::string ProgressLine::format(int done, int count, double seconds) {
    const double rate = seconds > 0 ? done / seconds : 0;
    std::string line = "players " + std::to_string(done) + "/" + std::to_string(count);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "  %.1f players/s", rate);
    line += buffer;
    // With 25 of 100 done in 50 seconds the rate is 0.5, and 75 / 0.5 = 150 seconds gives 2m30s
    // left.
    line += done > 0 && rate > 0 ? "  " + duration((count - done) / rate) + " left" : "  time left unknown";
    return line;
}

void ProgressLine::update(int done, int count) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    // last_printed_ starts far in the past, so the first call prints at once.
    if (!terminal_ && t - last_printed_ < kPlainEvery) return;
    last_printed_ = t;
    const std::string line = label_ + format(done, count, t);
    std::fprintf(out_, terminal_ ? "\r%s\033[K" : "%s\n", line.c_str());
    std::fflush(out_);
}

void ProgressLine::finish(int count) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    std::fprintf(out_, "%s%s%d players in %s\n", terminal_ ? "\r\033[K" : "", label_.c_str(), count,
                 duration(t).c_str());
}

}  // namespace commando::sim
