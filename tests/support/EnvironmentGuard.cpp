/*
 * Remembers a variable's value on its first change through the guard and writes it back on
 * destruction.
 */
#include "EnvironmentGuard.h"

#include <cstdlib>

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

EnvironmentGuard::~EnvironmentGuard()
{
    for (const auto& [name, value] : saved_)
        Apply(name, value);
}

void EnvironmentGuard::Set(const std::string& name, const std::optional<std::string>& value)
{
    // Only the first change saves, since a later one would record the test's own value. nullopt
    // marks a variable that was unset.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    Apply(name, value);
}

void EnvironmentGuard::PrependToPath(const std::string& directory)
{
    const char* path = std::getenv("PATH");
    // An empty PATH gets no colon, as an empty entry would mean the current directory.
    Set("PATH", path != nullptr && *path != '\0' ? directory + ":" + path : directory);
}
