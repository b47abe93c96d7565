/*
 * Records what lstat reports for a root and the paths below it in one map that the recursion
 * fills, then compares two such maps path by path. Full paths are the keys, so both snapshots need
 * the root spelled the same way. A rename shows as one path removed and another added.
 */
#include "DiskSnapshot.h"

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void Walk(const std::string& path, DiskSnapshot& out)
{
    struct stat st;
    // A path that lstat cannot read gets no entry, so a missing root gives an empty snapshot.
    if (lstat(path.c_str(), &st) != 0)
        return;
    DiskEntry entry;
    entry.mode = st.st_mode;
    entry.inode = st.st_ino;
    // A directory's size changes with its entries; what matters is below it.
    entry.size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    if (S_ISLNK(st.st_mode)) {
        // readlink writes no terminator, so its return value sets the length: "2024.05" fills 7 of
        // 8 bytes.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size) + 1);
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n >= 0)
            entry.link_target.assign(buf.data(), static_cast<std::size_t>(n));
    }
    out[path] = entry;
    if (!S_ISDIR(st.st_mode))
        return;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;
    // Collecting the names first lets the stream close before the recursion, so deep trees don't
    // hold one descriptor per level.
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names)
        Walk(path + "/" + name, out);
}

} // namespace

DiskSnapshot TakeSnapshot(const std::string& root)
{
    DiskSnapshot out;
    Walk(root, out);
    return out;
}

SnapshotDiff Compare(const DiskSnapshot& before, const DiskSnapshot& after)
{
    SnapshotDiff diff;
    for (const auto& [path, entry] : before) {
        const auto it = after.find(path);
        // The inode counts too, so a file replaced by an equal-sized one under another inode is
        // changed.
        if (it == after.end())
            diff.removed.insert(path);
        else if (!(it->second == entry))
            diff.changed.insert(path);
    }
    for (const auto& [path, entry] : after)
        if (before.find(path) == before.end())
            diff.added.insert(path);
    return diff;
}

std::string Printable(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, 0xc3 would be negative and print as ffffffc3; the cast gives \xc3.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
