#pragma once

// rjl_bench processes --program PATH [--script PATH]... [--runs K]
//                     --locales L1,L2 ROOT/N ...
//
// Whole processes, as a script calls them: the program's dry run and plain
// Python scripts doing the same job, each started afresh, against the floor
// (rjl_floor, a process of the C library alone that only reads the two
// directories). First checks that every script prints what the dry run
// prints, byte for byte; then, in each run, floor, dry run and scripts one
// after the other. Prints medians of the wall time, the dry run against
// the floor, each script against the dry run, and the dry run's peak
// resident size.
int ProcessMain(int argc, char** argv);
