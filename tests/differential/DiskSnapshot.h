#pragma once

#include <map>
#include <set>
#include <string>
#include <sys/types.h>

// Everything below a root as lstat sees it, keyed by full path. Links are
// recorded as links, never followed, so a test sees whether a link or its
// target went.
struct DiskEntry {
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::string link_target;

    bool operator==(const DiskEntry&) const = default;
};

using DiskSnapshot = std::map<std::string, DiskEntry>;

// Walks `root` recursively. Directories that cannot be opened are recorded
// themselves but not entered.
DiskSnapshot TakeSnapshot(const std::string& root);

// Paths whose entry vanished, appeared or changed between two snapshots.
struct SnapshotDiff {
    std::set<std::string> removed;
    std::set<std::string> added;
    std::set<std::string> changed;
};
SnapshotDiff Compare(const DiskSnapshot& before, const DiskSnapshot& after);

// A printable form of a byte path for failure messages: control bytes and
// bytes above 0x7e as \xNN.
std::string Printable(const std::string& bytes);
