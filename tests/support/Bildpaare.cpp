/*
 * Builds JPG/ and RAW/ in a sandbox; numbered pairs and a replaced RAW/ both go through
 * Dateien_Anlegen, which writes the files.
 */
#include "Bildpaare.h"

#include "Dateinamen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

void Dateien_Anlegen(Sandbox& sandbox, const std::vector<std::string>& jpg, const std::vector<std::string>& raw)
{
    // A side that already exists is not created again.
    for (const char* seite : {"JPG", "RAW"})
        if (!sandbox.Existiert(seite))
            sandbox.Anlegen(Verz(seite));
    for (const std::string& name : jpg)
        sandbox.Datei("JPG/" + name, "JPG/" + name);
    for (const std::string& name : raw)
        sandbox.Datei("RAW/" + name, "RAW/" + name);
}

void Paare_Anlegen(Sandbox& sandbox, int paare, int verwaiste_raw, int verwaiste_jpg, const Bildnamen& namen)
{
    const int n = namen.erste;
    // Ranges include both ends, hence the - 1: from 1001 with 7 pairs and 3 lone raws, lone JPGs
    // start at 1011; a count of 0 gives an empty run.
    Dateien_Anlegen(sandbox,
                    Plus(Nummeriert("IMG_", n, n + paare - 1, namen.jpg),
                         Nummeriert("IMG_", n + paare + verwaiste_raw, n + paare + verwaiste_raw + verwaiste_jpg - 1,
                                    namen.jpg)),
                    Nummeriert("IMG_", n, n + paare + verwaiste_raw - 1, namen.raw));
}

void RAW_Verzeichnis_Ersetzen(Sandbox& sandbox, const std::vector<std::string>& raw, const std::string& weg)
{
    // Must come before Dateien_Anlegen, which would otherwise find the old RAW/ and add to it.
    if (std::rename(sandbox.Pfad("RAW").c_str(), sandbox.Pfad("RAW" + weg).c_str()) != 0)
        throw std::runtime_error("cannot move RAW to RAW" + weg + ": " + std::strerror(errno));
    Dateien_Anlegen(sandbox, {}, raw);
}
