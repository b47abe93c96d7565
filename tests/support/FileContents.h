#pragma once

#include <string>

// Whole contents as one string, bytes as they are. A test that compares
// what a file or a child wrote needs every byte, not lines.

// The contents of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Everything `fd` yields until its end (a pipe's writer closed it, a file's
// end), retried where a signal interrupted the read.
std::string ReadAll(int fd);
