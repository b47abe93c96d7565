#pragma once

#include "StringList.h"

#include <cstddef>
#include <string>
#include <vector>

// The full paths of files that are kept as names relative to one directory.
// A path is put together only when someone asks for it (the list box, the
// viewer, a test): the engine itself works on the names, which are a
// fraction of the paths' length. A view: it reads the directory and the
// names where they live, so it always shows their current state.
class Pfadliste {
public:
    // `praefix` is the directory with one '/' at its end.
    Pfadliste(const std::string& praefix, const StringList& namen) : praefix_(&praefix), namen_(&namen) {}
    Pfadliste(std::string&&, const StringList&) = delete;

    std::size_t Count() const { return namen_->Count(); }
    bool Empty() const { return namen_->Empty(); }
    std::string operator[](std::size_t index) const
    {
        std::string pfad;
        pfad.reserve(praefix_->size() + (*namen_)[index].size());
        pfad.append(*praefix_).append((*namen_)[index]);
        return pfad;
    }
    std::vector<std::string> ToVector() const
    {
        std::vector<std::string> pfade;
        pfade.reserve(Count());
        for (std::size_t i = 0; i < Count(); ++i)
            pfade.push_back((*this)[i]);
        return pfade;
    }
    const std::string& Praefix() const { return *praefix_; }
    const StringList& Namen() const { return *namen_; }
    // The bytes the full paths would take, without bookkeeping.
    std::size_t TextBytes() const { return namen_->TextBytes() + Count() * praefix_->size(); }

private:
    const std::string* praefix_;
    const StringList* namen_;
};
