#pragma once

#include <string>
#include <string_view>
#include <vector>

// File-name masks separated by ';' with '*', '?', '[set]', '[a-z]' and
// '[!set]', matched case-insensitively against a whole name. There is no
// escape character. Names are bytes: valid UTF-8 is matched per character,
// every byte that does not decode counts as one character of its own.
class MaskList {
public:
    explicit MaskList(std::string_view masks);

    bool Matches(std::string_view name) const;
    bool Empty() const { return masks_.empty(); }

private:
    struct Mask {
        std::u32string pattern;
        // Set when the pattern is '*' followed by plain characters only:
        // then matching is a suffix comparison.
        bool suffix_only = false;
        // For a suffix-only pattern whose tail is ASCII: the tail's bytes,
        // lower-cased, compared against a name's last bytes when those are
        // ASCII too, without decoding the name.
        std::string ascii_tail;
        bool has_ascii_tail = false;
    };
    std::vector<Mask> masks_;
};

// Lower-cases text per character, independent of the process locale.
// Bytes that are not valid UTF-8 become code points in U+DC80..U+DCFF, which
// no valid UTF-8 text produces.
void LowerCaseCodePoints(std::string_view text, std::u32string& out);

// Pure glob match of a lower-cased name against a lower-cased pattern.
bool GlobMatch(std::u32string_view pattern, std::u32string_view name);
