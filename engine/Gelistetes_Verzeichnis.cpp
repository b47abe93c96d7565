/*
 * Derives a directory's prefix first and its path from that; reopening compares the opened
 * descriptor's identity with the listed one.
 */
#include "Gelistetes_Verzeichnis.h"

#include <fcntl.h>

std::string Praefix_Von(std::string_view verzeichnis)
{
    while (!verzeichnis.empty() && verzeichnis.back() == '/')
        verzeichnis.remove_suffix(1);
    std::string praefix(verzeichnis);
    praefix.push_back('/');
    return praefix;
}

void Gelistetes_Verzeichnis::Pfad_Setzen(std::string_view verzeichnis)
{
    praefix = Praefix_Von(verzeichnis);
    pfad = praefix.size() > 1 ? praefix.substr(0, praefix.size() - 1) : praefix;
    // An empty choice yields the prefix "/", which would otherwise leave the root as path.
    if (verzeichnis.empty())
        pfad.clear();
}

FileDescriptor Gelistetes_Verzeichnis::Pruefend_Oeffnen() const
{
    // c_str() would end at an embedded NUL and open a different, shorter path.
    if (pfad.empty() || !kennung.valid || pfad.find('\0') != std::string::npos)
        return FileDescriptor();
    FileDescriptor fd(open(pfad.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Ok() && !IdentityOf(fd.Get()).SameAs(kennung))
        fd.Reset();
    return fd;
}
