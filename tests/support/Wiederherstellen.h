#pragma once

#include <string>
#include <sys/stat.h>

// How a restoring tool writes the file. tar and rsync -t make a new one,
// which ext4 may give the inode number of the file removed just before;
// cp -p onto an existing file writes into it, which keeps its number.
enum class Zurueckspielen { Neu_Anlegen, Ueberschreiben };

// What restoring a picture from a backup leaves under its name (cp -p,
// rsync -t, tar): another file with `inhalt`, made anew after the old one
// was removed or written over it, given the old file's access and
// modification times to the nanosecond. Returns the old file as lstat saw
// it; throws when a step fails.
struct stat Wiederherstellen(const std::string& pfad, const std::string& inhalt, Zurueckspielen art);
