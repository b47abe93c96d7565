#pragma once

// What every measurement of the benchmark shares: the clock, the median,
// the floor (reading a directory to its end and nothing else) and the
// high-water mark of the process.

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b);

// The middle value, or the mean of the two middle ones; -1 for none.
double Median(std::vector<double> v);

// Reads every entry of `dir` with opendir/readdir and nothing else: what
// any program pays to learn the names in a directory. The number of
// entries, 0 when it cannot be opened.
std::size_t ReadEntries(const std::string& dir);

// Seconds that reading the directories takes, as ReadEntries does: the
// floor of the figures, both directories of a pair, or one side alone.
double ReadingSeconds(std::initializer_list<std::string> dirs);

// One figure over the runs of a measurement: its seconds, and each against
// what it is compared with in the same run (the floor measured beside it).
struct Samples {
    std::vector<double> seconds, ratios;
    void Add(double s, double reference_s)
    {
        seconds.push_back(s);
        ratios.push_back(s / reference_s);
    }
    double Ms() const { return Median(seconds) * 1e3; }
    double Ratio() const { return Median(ratios); }
};

// The high-water mark of this process image in KiB. getrusage's ru_maxrss
// would also carry the size of the parent that forked us across exec.
long PeakRssKiB();

// The non-empty pieces of `s` between `sep`.
std::vector<std::string> Split(const std::string& s, char sep);
