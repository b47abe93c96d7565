#pragma once

#include <map>
#include <optional>
#include <string>

// Changes environment variables for one scope and puts every one it touched
// back as it was when the scope ends, also when an assertion ends a test
// early: later tests must never run with a PATH that still leads into a
// removed sandbox.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    // Without a value the variable is removed.
    void Set(const std::string& name, const std::optional<std::string>& value);
    // PATH as it is now, with `directory` searched first.
    void PrependToPath(const std::string& directory);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
