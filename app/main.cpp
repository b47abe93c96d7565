#include <cstdio>

int main()
{
    std::fputs("RAW oder JPG löschen: the window is not built yet; only the comparison engine and its tests exist.\n",
                stderr);
    return 1;
}
