#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Moves entries of an open directory into the desktop's trash in the
// freedesktop.org trash layout: the home trash ($XDG_DATA_HOME/Trash) when
// the file lies on the home trash's file system (and the move stays on one
// mount), else the trash at the top of the file's mount ($topdir/.Trash/$uid
// when a sticky $topdir/.Trash belongs to root or to the user, else
// $topdir/.Trash-$uid, made on first use). A trash at the top of a mount is
// used only where the desktop looks for one, since its file manager would
// never show a file put anywhere else: not on a mount GLib counts as the
// system's own (a tmpfs, the file system at /, a bind mount of a
// subdirectory, ...), nor on one mounted with x-gvfs-notrash.
//
// A pass runs in three steps, so that the price of making each .trashinfo
// durable before its file moves is paid once per pass, not once per file:
//   Vorbereiten   writes a .trashinfo for every name, then syncs the
//                 trash's file system once;
//   Verschieben   moves one prepared entry, with renameat from the
//                 directory handle itself, into files/;
//   Abschliessen  removes the .trashinfo of every entry that did not move,
//                 then syncs once more.
// At no point of a crash does files/ hold a picture without its complete
// .trashinfo. A file that cannot be trashed stays where it is, is never
// unlinked instead, and Verschieben says false.
//
// The entry is never looked up again by path: nothing mounted or renamed at
// that path meanwhile can be hit, and a link goes as the link.
class Papierkorblauf {
public:
    // `synchronisieren` writes out the file system that holds the open
    // directory it gets (the trash's info/) and says 0 on success: syncfs,
    // unless a test counts the calls.
    explicit Papierkorblauf(std::function<int(int)> synchronisieren = {});
    ~Papierkorblauf();
    Papierkorblauf(const Papierkorblauf&) = delete;
    Papierkorblauf& operator=(const Papierkorblauf&) = delete;

    // Starts a pass over `namen` in `verzeichnis`, finishing one that is
    // still open.
    void Vorbereiten(int verzeichnis, const std::vector<std::string>& namen);
    // Moves the entry `name`, prepared for the same `verzeichnis`; true when
    // it is in the trash.
    bool Verschieben(int verzeichnis, const std::string& name);
    void Abschliessen();

private:
    struct State;

    std::function<int(int)> synchronisieren_;
    std::unique_ptr<State> state_;
};

// One entry, as a pass of its own.
bool In_Den_Papierkorb(int verzeichnis, const std::string& name);
