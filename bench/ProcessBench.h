#pragma once

// rjl_bench processes --program PATH [--script PATH] [--runs K]
//                     --locales L1,L2 ROOT/N ...
//
// Whole processes, as a script calls them: the program's dry run and a
// plain Python script doing the same job, each started afresh, against a
// process that only reads the two directories (the floor). Prints medians
// of the wall time and their ratio to the floor.
int ProcessMain(int argc, char** argv);

// The floor process: reads both directories and exits.
int FloorMain(const char* jpg, const char* raw);
