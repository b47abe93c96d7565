#pragma once

#include <cstdint>
#include <string_view>

// The two sides a picture is stored on. Which side is cleaned is the mode;
// the other one holds the partners.
enum class Seite : std::uint8_t { JPG, RAW };

inline constexpr Seite Andere(Seite seite)
{
    return seite == Seite::JPG ? Seite::RAW : Seite::JPG;
}

// "JPG" or "RAW", as the window's sentences name a side.
inline constexpr std::string_view Seitenname(Seite seite)
{
    return seite == Seite::JPG ? "JPG" : "RAW";
}
