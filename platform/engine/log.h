#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The debug log: lines at two levels, fanned out to pluggable sinks.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Returns an id for remove_sink().
    int add_sink(Sink sink);
    void remove_sink(int id);

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

private:
    struct Entry {
        int id;
        Sink sink;
        bool removed = false;
    };
    std::vector<Entry> sinks_;
    int next_id_ = 1;
    int writing_ = 0;  // a sink may add or remove sinks while a line is written
};

// A sink that keeps every line, for tests and the driver.
class MemoryLogSink {
public:
    explicit MemoryLogSink(Log& log);
    ~MemoryLogSink();
    MemoryLogSink(const MemoryLogSink&) = delete;
    MemoryLogSink& operator=(const MemoryLogSink&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    int count(std::string_view text) const;
    int count(LogLevel level, std::string_view text) const;

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

// Writes "[info] ..." / "[error] ..." lines to standard error.
Log::Sink stderr_log_sink();

}  // namespace engine
