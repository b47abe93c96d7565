#pragma once

#include <ostream>
#include <string>
#include <vector>

// File names that break code which hands a path on through a shell or
// treats it as one line of text: blanks, quotes, shell syntax, newlines and
// tabs, backslashes, a leading dash, bytes that are not UTF-8. Each with a
// label that names it in a test's name.
struct HostileName {
    const char* label;
    std::string file;
};

inline void PrintTo(const HostileName& name, std::ostream* os)
{
    *os << name.label;
}

inline const std::vector<HostileName>& HostileNames()
{
    static const std::vector<HostileName> names = {
        {"Apostrophe", "Tom's Bild 1.CR3"},
        {"Blanks", "  leading and trailing blanks  .CR3"},
        {"Quotes", "\"quoted\" 'twice'.CR3"},
        {"CommandSubstitution", "$(touch dollar).CR3"},
        {"Backticks", "`touch backtick`.CR3"},
        {"Newlines", "a\ntouch newline\n.CR3"},
        {"Semicolon", "x; touch semicolon.CR3"},
        {"Pipe", "x | touch pipe.CR3"},
        {"And", "x && touch and.CR3"},
        {"Redirect", "x > redirect.CR3"},
        {"Expansions", "$HOME ${PATH} ~ *.CR3"},
        {"Tab", "tab\there.CR3"},
        {"Backslashes", "back\\slash\\n.CR3"},
        {"BackslashC", "IMG_5.jpg\\cX1.jpg"},
        {"DoubleBackslashN", "a\\\\n1.jpg"},
        {"DashName", "-n.CR3"},
        {"NotUtf8", "nicht-utf8-\xff\xfe.CR3"},
    };
    return names;
}
