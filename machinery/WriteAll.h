#pragma once

#include <string_view>

// Writes all of `bytes` to `fd`, in as many calls as it takes: a pipe, a
// socket or a file on FUSE may take fewer bytes at a time than asked, and a
// signal may interrupt a call. False on an error or when nothing more is
// taken; what was written by then stays written.
bool WriteAll(int fd, std::string_view bytes);
