#pragma once

// The real window at the size of a tree, each figure from the handler's
// start until the window is idle again, against reading both directories
// (the floor) right before it in the same process:
//   (i)   the RAW directory chosen, the JPG directory chosen before, until
//         the delete button is armed (from the moment the folder chooser
//         is gone: the chooser itself is not timed);
//   (ii)  "anzeigen" with every listed file;
//   (iii) one tick of the timer while the list is shown and nothing
//         changed, also against listing the RAW directory alone;
//   (iv)  the tick right after a listed file was deleted outside the
//         program, a full poll.
// One window in a fresh process per run. The file deleted for (iv) is put
// back, with its contents, mode and times, when the run ends. Needs a
// display.

// rjl_bench window [--runs K] --locales L1,L2 ROOT/N ...
int WindowMain(int argc, char** argv);

// Child mode (rjl_bench window-child JPG_DIR RAW_DIR LOCALE): one run;
// prints floor s, (i) s, floor s, (ii) s, floor s, RAW s, (iii) s,
// floor s, RAW s, (iv) s.
int WindowChildMain(const char* jpg, const char* raw, const char* locale);
