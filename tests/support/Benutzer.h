#pragma once

#include <functional>
#include <string>

// Permission bits do not stop root. These give root rights up for good and
// continue as the user "nobody", so a test sees what an ordinary user gets.

// For the whole process; returns why it failed, or nothing (also when the
// process was no root to begin with).
std::string Rootrechte_Abgeben();

// Runs `fn` in a child process that gave them up; returns fn's result
// (0..255; 250 when the child could not give them up), or -1 when the child
// did not exit normally.
int Als_Benutzer(const std::function<int()>& fn);
