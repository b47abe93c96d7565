#pragma once

#include <string>

// Moves the entry `name` of the open directory `verzeichnis` into the
// desktop's trash in the freedesktop.org trash layout:
// the home trash ($XDG_DATA_HOME/Trash) when the file lies on the home
// trash's file system, else the trash at the top of the file's mount
// ($topdir/.Trash/$uid when an administrator made $topdir/.Trash sticky,
// else $topdir/.Trash-$uid, made on first use). Its .trashinfo is written
// first, so a file in the trash always knows where it came from.
//
// The entry is moved with renameat from `verzeichnis` itself, which the
// caller has checked: never a path looked up again, so nothing mounted or
// renamed at that path meanwhile can be hit, and a link goes as the link.
// A file that cannot be trashed (no usable trash on its mount, a read-only
// card) stays where it is, false comes back, and it is never unlinked
// instead.
bool In_Den_Papierkorb(int verzeichnis, const std::string& name);
