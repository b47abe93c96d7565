#pragma once

// The engine's evaluation once both directories are chosen, each in a
// process of its own started for it, as a user's first evaluation after
// starting the program: it pays for faulting in every page it uses. The
// process reads both directories first, so each figure has its own floor.

#include "Loeschauftrag.h"
#include "Trees.h"

#include <optional>
#include <string>

// Child mode (rjl_bench fresh JPG_DIR RAW_DIR LOCALE [MODE]): one
// evaluation with the delete list's file identities taken as MODE says
// (sofort, nebenher, keine; without it sofort). Prints peak bytes of the
// evaluation, bytes of the stored paths, floor s and the seconds until
// the evaluation returned; with MODE also until the identities were
// complete.
int FreshMain(const std::string& jpg, const std::string& raw, const std::string& locale, const char* mode);

struct FreshFigures {
    double peak_bytes = 0, path_bytes = 0;
    double floor_s = 0;
    double returned_s = 0;   // the evaluation returned: the button is armed
    double complete_s = 0;   // the identities are complete as well
};
std::optional<FreshFigures> FreshEvaluation(const Tree& t, const std::string& locale, Kennungsnahme nahme);

// rjl_bench evaluations [--runs K] --locales L1,L2 ROOT/N ...
// The dry run's evaluation (no identities), the window's (identities on a
// thread of their own: until the button is armed, and until they are
// complete) and one that takes them before it returns, alternating.
int EvaluationMain(int argc, char** argv);
