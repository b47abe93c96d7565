#pragma once

#include <string>

// Showing a file in the desktop's viewer through the external program
// `open`.

// The full path of `open`: the first executable regular file of that name in
// an absolute directory of `path_env` (a colon-separated search path; when
// null, the C library's default), else `<private_dir>/open` when that is
// executable, else empty. Empty and relative entries of the search path are
// skipped so a picture folder that happens to be the working directory can
// never supply the program that is run.
std::string FindViewer(const char* path_env, const std::string& private_dir);

// Runs `viewer` with `file` as its only argument, without a shell: stdin
// from /dev/null, stdout and stderr drained and discarded. Blocks without
// running the main loop until the viewer has exited; whatever a daemonised
// grandchild still writes into the pipes afterwards is discarded by the
// default main context. Returns false when the viewer could not be started.
bool RunViewer(const std::string& viewer, const std::string& file);
