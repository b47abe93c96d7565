/*
 * Small helpers for the measurements: clock differences, medians, plain directory reads, the
 * process's peak memory and text splitting.
 */
#include "Timing.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double Median(std::vector<double> v)
{
    // -1 marks the lack of samples; {4, 1, 3, 2} gives 2.5, the mean of the middle two.
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Counts . and .. too where the file system lists them; a directory that cannot be opened gives 0.
std::size_t ReadEntries(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return 0;
    std::size_t n = 0;
    while (readdir(d) != nullptr)
        ++n;
    closedir(d);
    return n;
}

double ReadingSeconds(std::initializer_list<std::string> dirs)
{
    const auto t0 = Clock::now();
    for (const std::string& dir : dirs)
        ReadEntries(dir);
    return Seconds(t0, Clock::now());
}

// The kernel's high-water mark of resident memory, or 0 when the status has no such line.
long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Empty pieces are dropped: "a,,b" split at the comma gives a and b.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string piece;
    while (std::getline(in, piece, sep))
        if (!piece.empty())
            parts.push_back(piece);
    return parts;
}
