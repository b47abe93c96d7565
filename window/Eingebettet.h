#pragma once

#include <cstddef>

// Data compiled into the program by the build (see window/CMakeLists.txt).
extern const unsigned char Programmsymbol_Png[];
extern const std::size_t Programmsymbol_Png_Groesse;
extern const char Form1_Beschreibung[];
