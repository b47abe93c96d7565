#pragma once

#include "FileDescriptor.h"
#include "ListDirectory.h"

#include <ctime>
#include <string>
#include <string_view>

// The directory with exactly one '/' at its end: what a file name is put
// behind to make its path.
std::string Praefix_Von(std::string_view verzeichnis);

// A directory as the program lists and cleans it: where it is, what a file
// name is put behind to make its path, and which directory a listing read
// there. A side owns one; a delete list keeps its own value, taken when it
// was built, since the poll compares the two.
struct Gelistetes_Verzeichnis {
    // As chosen; trailing slashes are dropped, the root stays "/". Empty
    // when none was chosen.
    std::string pfad;
    std::string praefix = "/";
    DirectoryIdentity kennung;
    // When the listing that gave `kennung` began, by the real-time clock:
    // a file whose change time is later was changed after it.
    timespec gelesen_ab{};

    void Pfad_Setzen(std::string_view verzeichnis);

    // The directory opened again without following a link put in its place,
    // and only while it is still the one that was listed; no handle
    // otherwise. Only a handle, for looking at entries and removing them:
    // a card must stay ejectable while the window merely shows a list.
    FileDescriptor Pruefend_Oeffnen() const;
};
