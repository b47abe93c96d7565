/* The floor of the whole-process figures: a process that opens both
   directories and reads each to its end with readdir, and nothing else. It
   is plain C with the C library alone, so that it pays no more for starting
   than any program must; the benchmark's own binary would also load the
   engine's and the toolkit's libraries, and every ratio against it would
   look better than it is.

       rjl_floor JPG-DIR RAW-DIR */
#define _POSIX_C_SOURCE 200809L

#include <dirent.h>
#include <stddef.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    for (int i = 1; i < argc; ++i) {
        DIR* d = opendir(argv[i]);
        if (d == NULL)
            return 1;
        while (readdir(d) != NULL) {
        }
        closedir(d);
    }
    return 0;
}
