/*
 * Writes each log line to the registered sinks in the order they were added. Removal only marks an
 * entry at first. The erase waits until writing_ is back at zero, so indexes stay put while a sink
 * logs or removes sinks itself.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

int Log::add_sink(Sink sink) {
    sinks_.push_back({next_id_, std::move(sink)});
    return next_id_++;
}

void Log::remove_sink(int id) {
    for (auto& e : sinks_)
        if (e.id == id) e.removed = true;
    // An idle log erases at once; during a write the outermost write() does it.
    if (writing_ == 0) std::erase_if(sinks_, [](const Entry& e) { return e.removed; });
}

void Log::write(LogLevel level, std::string_view text) {
    const LogLine line{level, std::string(text)};
    ++writing_;
    // By index, on a copy of each sink: a sink may add sinks (the vector may
    // move) or remove them (marked, erased once the line is out).
    const std::size_t n = sinks_.size();
    // n is taken before the loop, so a sink added while this line goes out first hears the next
    // one.
    for (std::size_t i = 0; i < n && i < sinks_.size(); ++i) {
        if (sinks_[i].removed) continue;
        const Sink sink = sinks_[i].sink;
        sink(line);
    }
    if (--writing_ == 0) std::erase_if(sinks_, [](const Entry& e) { return e.removed; });
}

MemoryLogSink::MemoryLogSink(Log& log)
    : log_(log), id_(log.add_sink([this](const LogLine& l) { lines_.push_back(l); })) {}

// The log's callback points at this object, so the log must still exist here.
MemoryLogSink::~MemoryLogSink() { log_.remove_sink(id_); }

int MemoryLogSink::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int MemoryLogSink::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

Log::Sink stderr_log_sink() {
    return [](const LogLine& l) {
        std::fprintf(stderr, "[%s] %s\n", l.level == LogLevel::Info ? "info" : "error", l.text.c_str());
    };
}

}  // namespace engine
