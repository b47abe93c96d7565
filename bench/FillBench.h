#pragma once

// Filling the delete list box with many rows through the window's own code,
// against appending the same rows to a bare GtkListStore. Needs a display.

// Child mode: builds a pair with `rows` orphaned raw files, lets the real
// window choose both directories and show the list, and prints the median
// seconds of the window's fill and of the bare appends.
int FillMain(long rows);

// Runs FillMain in a child and prints the ratio.
void PrintFillRatio(long rows);
