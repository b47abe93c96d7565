#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets PATH for one test and puts the old value back when the scope ends,
// also when an assertion leaves the test early, so later tests never run
// with a PATH that still leads to a removed sandbox.
class PathGuard {
public:
    explicit PathGuard(const std::string& path)
    {
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        Set(path);
    }
    ~PathGuard()
    {
        if (old_)
            setenv("PATH", old_->c_str(), 1);
        else
            unsetenv("PATH");
    }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

    void Set(const std::string& path) { setenv("PATH", path.c_str(), 1); }

    // The current PATH with `directory` searched first.
    static std::string Prepended(const std::string& directory)
    {
        const char* path = std::getenv("PATH");
        return path != nullptr && *path != '\0' ? directory + ":" + path : directory;
    }

private:
    std::optional<std::string> old_;
};
