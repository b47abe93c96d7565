#pragma once

#include <clocale>
#include <string>

// Switches the whole process to a locale for one scope and back to the
// previous one, also when an assertion ends the scope early.
class Gebietsschema {
public:
    explicit Gebietsschema(const char* name)
        : alt_(std::setlocale(LC_ALL, nullptr)), ok_(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~Gebietsschema() { std::setlocale(LC_ALL, alt_.c_str()); }
    Gebietsschema(const Gebietsschema&) = delete;
    Gebietsschema& operator=(const Gebietsschema&) = delete;

    bool Ok() const { return ok_; }

private:
    std::string alt_;
    bool ok_;
};
