#pragma once

#include <cstdint>

// What the delete button does to a file: unlink it, as it always has, or,
// when the user started the program so, move it to the desktop's trash.
enum class Entfernung : std::uint8_t { Loeschen, Papierkorb };
