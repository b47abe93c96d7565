#include "Befehlszeile.h"

#include "Probelauf.h"

#include <cstdio>
#include <vector>
#include <string_view>

#ifndef RJL_VERSION
#error "RJL_VERSION must name the program's version"
#endif

namespace {

constexpr std::string_view Programmname = "raw-oder-jpg-loeschen";

constexpr std::string_view Hilfe =
    "Aufruf: raw-oder-jpg-loeschen [--trash]\n"
    "  oder: raw-oder-jpg-loeschen --dry-run [OPTION]... JPG-VERZEICHNIS RAW-VERZEICHNIS\n"
    "\n"
    "Findet die Bilder, deren Gegenstück im anderen Verzeichnis fehlt. Ohne\n"
    "--dry-run öffnet sich das Fenster.\n"
    "\n"
    "      --trash            Dateien in den Papierkorb verschieben statt löschen\n"
    "      --dry-run          nichts löschen: die Pfade ausgeben, die der Knopf\n"
    "                         löschen würde, einen je Zeile, absolut und mit\n"
    "                         aufgelösten symbolischen Links wie im Fenster\n"
    "      --jpg              verwaiste JPG-Dateien statt verwaister RAW-Dateien\n"
    "      --no-digit-filter  auch JPG-Dateien ohne Ziffer vor einem Punkt zählen\n"
    "  -0, --null             jeden Pfad mit NUL statt mit Zeilenende abschließen\n"
    "      --help             diese Hilfe anzeigen und beenden\n"
    "      --version          Versionsangabe anzeigen und beenden\n"
    "\n"
    "Exit-Status:\n"
    "  0  die Liste wurde ausgegeben (auch eine leere)\n"
    "  1  mehr als die Hälfte einer Seite wäre zu löschen: verweigert\n"
    "  2  falscher Aufruf\n"
    "  3  ein Verzeichnis fehlt oder ist nicht lesbar\n"
    "  4  ein Pfad enthält ein Zeilenende: nichts ausgegeben, mit -0 aufrufen\n";

} // namespace

bool Ohne_Fenster(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--")
            break;
        if (a == "--dry-run" || a == "--help" || a == "--version")
            return true;
    }
    return false;
}

Aufruf Aufruf_Lesen(int argc, char** argv)
{
    Aufruf aufruf;
    bool probelauf = false;
    bool nur_optionen = true;
    std::string_view unbekannt;
    std::vector<std::string> verzeichnisse;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (nur_optionen && a == "--") {
            nur_optionen = false;
        } else if (nur_optionen && a == "--help") {
            aufruf.art = Aufruf::Art::Hilfe;
            return aufruf;
        } else if (nur_optionen && a == "--version") {
            aufruf.art = Aufruf::Art::Version;
            return aufruf;
        } else if (nur_optionen && a == "--dry-run") {
            probelauf = true;
        } else if (nur_optionen && a == "--trash") {
            aufruf.entfernung = Entfernung::Papierkorb;
        } else if (nur_optionen && a == "--jpg") {
            aufruf.loeschseite = Seite::JPG;
        } else if (nur_optionen && a == "--no-digit-filter") {
            aufruf.ziffernfilter = false;
        } else if (nur_optionen && (a == "-0" || a == "--null")) {
            aufruf.nul = true;
        } else if (nur_optionen && a.size() > 1 && a[0] == '-') {
            if (unbekannt.empty())
                unbekannt = a;
        } else {
            verzeichnisse.emplace_back(a);
        }
    }

    const auto fehler = [&](std::string text) {
        aufruf.art = Aufruf::Art::Fehler;
        aufruf.fehler = std::move(text);
        return aufruf;
    };
    if (!unbekannt.empty())
        return fehler("unbekannte Option „" + std::string(unbekannt) + "“");
    if (!probelauf) {
        if (!verzeichnisse.empty())
            return fehler("Verzeichnisse nimmt nur --dry-run; das Fenster fragt nach ihnen");
        if (aufruf.nul || aufruf.loeschseite != Seite::RAW || !aufruf.ziffernfilter)
            return fehler("-0, --jpg und --no-digit-filter gelten nur mit --dry-run");
        return aufruf;
    }
    if (aufruf.entfernung == Entfernung::Papierkorb)
        return fehler("--dry-run löscht nichts und verschiebt nichts; --trash passt nicht dazu");
    if (verzeichnisse.size() != 2)
        return fehler("--dry-run braucht genau zwei Verzeichnisse: JPG, dann RAW");
    aufruf.art = Aufruf::Art::Probelauf;
    aufruf.jpg = verzeichnisse[0];
    aufruf.raw = verzeichnisse[1];
    return aufruf;
}

int Ohne_Fenster_Ausfuehren(const Aufruf& aufruf)
{
    switch (aufruf.art) {
    case Aufruf::Art::Hilfe:
        std::fwrite(Hilfe.data(), 1, Hilfe.size(), stdout);
        return std::fflush(stdout) == 0 ? Status::Erfolg : Status::Aufruffehler;
    case Aufruf::Art::Version:
        std::printf("%s %s\nCopyright 2026 RAW oder JPG löschen maintainers\n"
                    "Lizenz: Expat (MIT). Es gibt KEINERLEI GEWÄHRLEISTUNG.\n",
                    Programmname.data(), RJL_VERSION);
        return std::fflush(stdout) == 0 ? Status::Erfolg : Status::Aufruffehler;
    case Aufruf::Art::Fehler:
    case Aufruf::Art::Fenster:
        std::fprintf(stderr, "%s: %s\n„%s --help“ zeigt, wie es geht.\n", Programmname.data(),
                     aufruf.fehler.c_str(), Programmname.data());
        return Status::Aufruffehler;
    case Aufruf::Art::Probelauf:
        break;
    }

    const Probelaufergebnis ergebnis = Probelauf(aufruf.jpg, aufruf.raw, aufruf.loeschseite, aufruf.ziffernfilter);
    switch (ergebnis.ausgang) {
    case Probelaufergebnis::Ausgang::Verzeichnis_Fehlt:
        std::fprintf(stderr, "%s: %s\n", Programmname.data(), ergebnis.meldung.c_str());
        return Status::Verzeichnis_Fehlt;
    case Probelaufergebnis::Ausgang::Abgelehnt:
        std::fprintf(stderr, "%s: %s\n", Programmname.data(), ergebnis.meldung.c_str());
        return Status::Abgelehnt;
    case Probelaufergebnis::Ausgang::Liste:
        break;
    }
    // A script that splits at line feeds would read one name as two: then
    // nothing at all is printed.
    if (!aufruf.nul)
        for (const std::string& pfad : ergebnis.pfade)
            if (pfad.find('\n') != std::string::npos) {
                std::fprintf(stderr, "%s: ein Pfad enthält ein Zeilenende; mit -0 ausgeben\n", Programmname.data());
                return Status::Zeilenende_Im_Pfad;
            }
    const char ende = aufruf.nul ? '\0' : '\n';
    for (const std::string& pfad : ergebnis.pfade) {
        std::fwrite(pfad.data(), 1, pfad.size(), stdout);
        std::fputc(ende, stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::perror(Programmname.data());
        return Status::Aufruffehler;
    }
    return Status::Erfolg;
}
