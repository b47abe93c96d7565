#pragma once

#include <string>
#include <vector>

// File names for the tables of the tests: one numbered name, a numbered run,
// and two runs as one.

// "IMG_0007.CR2" for ("IMG_", 7, ".CR2", 4): the number padded with zeros to
// `stellen` digits, as cameras write it; unpadded with 0.
inline std::string Nummerierter_Name(const std::string& vorn, int nummer, const std::string& hinten, int stellen = 0)
{
    std::string zahl = std::to_string(nummer);
    if (static_cast<int>(zahl.size()) < stellen)
        zahl.insert(0, static_cast<std::size_t>(stellen) - zahl.size(), '0');
    return vorn + zahl + hinten;
}

// "IMG_1.CR3" .. "IMG_10.CR3" for ("IMG_", 1, 10, ".CR3").
inline std::vector<std::string> Nummeriert(const std::string& vorn, int von, int bis, const std::string& hinten)
{
    std::vector<std::string> namen;
    for (int i = von; i <= bis; ++i)
        namen.push_back(Nummerierter_Name(vorn, i, hinten));
    return namen;
}

inline std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
