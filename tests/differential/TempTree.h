#pragma once

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with everything below it
// when the object goes, even after a failed assertion and even when a test
// took permissions away somewhere inside.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

// Gives the owner full access again to every directory below `path`.
void RestoreAccess(const std::string& path);
