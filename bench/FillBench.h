#pragma once

// What the delete list box costs the real window at a given number of rows:
// showing it, refilling it while shown, and the timer's poll that finds a
// listed file gone and refills it. Needs a display.

#include <vector>

// Child mode: builds a pair with `rows` orphaned raw files, lets the real
// window choose both directories, and prints the median seconds of each
// figure, plus appending the same rows to a bare GtkListStore.
int FillMain(long rows);

// Runs FillMain in a child per row count and prints the figures with the
// ratio of the largest count to the smallest.
void PrintFillRatio(const std::vector<long>& rows);
