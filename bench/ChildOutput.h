#pragma once

#include <optional>
#include <string>
#include <vector>

// How a child process ran.
struct ChildRun {
    bool ok = false;       // it ended with status 0
    double seconds = 0;    // from fork to its end
    // Its ru_maxrss: after exec, the larger of its own peak and the
    // benchmark's resident size when it forked.
    long peak_kib = 0;
    std::string output;    // its standard output, when captured
};

struct ChildOptions {
    std::string locale;            // LC_ALL of the child, unless empty
    bool capture = false;          // otherwise its output goes to /dev/null
    bool without_display = false;  // DISPLAY unset, so no toolkit finds one
};

// Runs `argv` (argv[0] searched in PATH) and waits for its end; its
// standard error is the benchmark's.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options);

// Runs this program again with `args` (without the program name) and
// returns what it wrote to standard output, when it exited with 0. A
// measurement run this way has a process of its own.
std::optional<std::string> OutputOfThisProgram(const std::vector<std::string>& args);

// The path of the executable `name` built beside this program.
std::string BesideThisProgram(const std::string& name);
