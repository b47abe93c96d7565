#pragma once

#include <string>
#include <vector>

// File names for the tables of the tests: a numbered run, and two runs as one.

// "IMG_1.CR3" .. "IMG_10.CR3" for ("IMG_", 1, 10, ".CR3").
inline std::vector<std::string> Nummeriert(const std::string& vorn, int von, int bis, const std::string& hinten)
{
    std::vector<std::string> namen;
    for (int i = von; i <= bis; ++i)
        namen.push_back(vorn + std::to_string(i) + hinten);
    return namen;
}

inline std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
