#pragma once

#include "Sandbox.h"

#include <string>
#include <vector>

// A stand-in for the `open` a double click starts: an executable `open` in
// a directory of the sandbox that records every start, so a test sees
// exactly what was handed over, how often, and with which input.
class FakeOpen {
public:
    struct Call {
        std::vector<std::string> arguments;
        std::string input;   // where its standard input led
        bool operator==(const Call&) const = default;
    };

    // Makes `directory`/open, relative to the sandbox root, with the
    // directory if need be.
    FakeOpen(Sandbox& sandbox, const std::string& directory);

    // Absolute: for PATH and for the viewer search.
    const std::string& Directory() const { return directory_; }
    std::string Program() const { return directory_ + "/open"; }

    // Every start recorded so far, in order. A start still writing its
    // record is not among them, so a test may poll this while the program
    // under test runs.
    std::vector<Call> Calls() const;

private:
    std::string directory_;
    std::string record_;
};

// Readable failure messages for a call: its arguments, then its input.
void PrintTo(const FakeOpen::Call& call, std::ostream* os);
