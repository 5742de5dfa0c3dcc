#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace commando::testing {

struct ShellResult {
    int status = -1;   // the exit status; -1 when it did not exit normally
    std::string out;   // what it wrote to the pipe
};

// Runs a shell command and collects its standard output.
inline ShellResult run_shell(const std::string& command) {
    ShellResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace commando::testing
