#include "Befehlszeile.h"

#include "Probelauf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string>
#include <string_view>
#include <vector>

#ifndef RJL_VERSION
#error "RJL_VERSION must name the program's version"
#endif

namespace {

constexpr std::string_view Programmname = "raw-oder-jpg-loeschen";

constexpr std::string_view Hilfe =
    "Aufruf: raw-oder-jpg-loeschen [--trash] [--guard=PROZENT]\n"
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
    "      --guard=PROZENT    Grenze der Plausibilitätsprüfung: Sie verweigert,\n"
    "                         wenn mehr als PROZENT (1 bis 99, sonst 50) der\n"
    "                         Dateien der bereinigten Seite gingen; im Fenster\n"
    "                         und im Probelauf. Sie fängt ein falsch gewähltes\n"
    "                         Verzeichnis ab, dessen Namen sich mit den richtigen\n"
    "                         überschneiden; nur anheben, wenn ein Ausschuss\n"
    "                         gewollt mehr als die Hälfte einer Seite löscht\n"
    "  -0, --null             jeden Pfad mit NUL statt mit Zeilenende abschließen\n"
    "      --help             diese Hilfe anzeigen und beenden\n"
    "      --version          Versionsangabe anzeigen und beenden\n"
    "\n"
    "Exit-Status:\n"
    "  0  die Liste wurde ausgegeben (auch eine leere)\n"
    "  1  mehr als die Hälfte einer Seite (mit --guard: als PROZENT) wäre zu\n"
    "     löschen: verweigert\n"
    "  2  falscher Aufruf\n"
    "  3  ein Verzeichnis fehlt oder ist nicht lesbar\n"
    "  4  ein Pfad enthält ein Zeilenende: nichts ausgegeben, mit -0 aufrufen\n"
    "  5  die Ausgabe ließ sich nicht schreiben (etwa Datenträger voll)\n"
    "\n"
    "Lange Optionen dürfen abgekürzt werden, solange eindeutig bleibt, welche\n"
    "gemeint ist (--dry für --dry-run).\n";

} // namespace

namespace {

// Long options without a short form get values no character has.
enum Option : int {
    Opt_Null = '0',
    Opt_Trash = 256,
    Opt_Dry_Run,
    Opt_Jpg,
    Opt_No_Digit_Filter,
    Opt_Help,
    Opt_Version,
    Opt_Guard,
};

constexpr option Langoptionen[] = {
    {"trash", no_argument, nullptr, Opt_Trash},
    {"dry-run", no_argument, nullptr, Opt_Dry_Run},
    {"jpg", no_argument, nullptr, Opt_Jpg},
    {"no-digit-filter", no_argument, nullptr, Opt_No_Digit_Filter},
    {"null", no_argument, nullptr, Opt_Null},
    {"help", no_argument, nullptr, Opt_Help},
    {"version", no_argument, nullptr, Opt_Version},
    {"guard", required_argument, nullptr, Opt_Guard},
    {nullptr, 0, nullptr, 0},
};

// getopt_long permutes the vector it reads and keeps its place in globals:
// it reads a copy, from the start, and never prints on its own, so the
// messages are the program's and the toolkit still finds its own options
// where they were.
class Optionsleser {
public:
    Optionsleser(int argc, char** argv) : argumente_(argv, argv + argc)
    {
        argumente_.push_back(nullptr);
        opterr = 0;
        optind = 0;
    }
    // The next option, -1 after the last, '?' for one that is not known, not
    // unique or given a value it does not take. Options and directories may
    // come in any order; "--" ends the options.
    int Weiter() { return getopt_long(Anzahl(), argumente_.data(), "0", Langoptionen, nullptr); }
    // The option just turned down, as it was written.
    std::string Abgelehnte() const
    {
        // A short option is named by itself: it may stand in a cluster
        // ("-0x"), whose word getopt has not left yet.
        if (optopt > 0 && optopt < 256)
            return std::string("-") + static_cast<char>(optopt);
        return argumente_[static_cast<std::size_t>(optind - 1)];
    }
    std::vector<std::string> Rest() const
    {
        return std::vector<std::string>(argumente_.begin() + optind, argumente_.end() - 1);
    }

private:
    int Anzahl() const { return static_cast<int>(argumente_.size() - 1); }
    std::vector<char*> argumente_;
};

// Why getopt_long turned an option down, in the program's words.
std::string Abgelehnt(std::string_view wort)
{
    if (wort.substr(0, 2) != "--")
        return "unbekannte Option „" + std::string(wort) + "“";
    const std::string_view name = wort.substr(2, wort.find('=') == std::string_view::npos ? std::string_view::npos
                                                                                            : wort.find('=') - 2);
    int passend = 0;
    const option* genau = nullptr;
    const option* einzig = nullptr;
    for (const option* o = Langoptionen; o->name != nullptr; ++o)
        if (std::string_view(o->name).substr(0, name.size()) == name) {
            ++passend;
            einzig = o;
            if (name.size() == std::string_view(o->name).size())
                genau = o;
        }
    const option* erkannt = genau != nullptr ? genau : passend == 1 ? einzig : nullptr;
    const std::string geschrieben(wort.substr(0, wort.find('=')));
    if (erkannt != nullptr && erkannt->has_arg == no_argument)
        return "die Option „" + geschrieben + "“ nimmt keinen Wert";
    if (erkannt != nullptr)
        return "die Option „" + geschrieben + "“ braucht einen Wert";
    if (passend > 1)
        return "mehrdeutige Option „" + std::string(wort) + "“";
    return "unbekannte Option „" + std::string(wort) + "“";
}

// Whatever was written goes out now; a full disk or a closed pipe is said
// and has a status of its own, so a script never takes half a list for all.
int Ausgabe_Abschliessen()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Status::Erfolg;
    std::fprintf(stderr, "%s: Schreibfehler: %s\n", Programmname.data(), std::strerror(errno));
    return Status::Schreibfehler;
}

// A whole number from 1 to 99 in decimal digits only: no sign, no blank,
// no percent sign, nothing after it; leading zeros are just zeros.
bool Prozent_Lesen(std::string_view text, std::int32_t& prozent)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.empty() || text.size() > 2)
        return false;
    const int wert = std::stoi(std::string(text));
    if (wert < 1 || wert > 99)
        return false;
    prozent = wert;
    return true;
}

} // namespace

bool Ohne_Fenster(int argc, char** argv)
{
    // The toolkit's own options are unknown here and passed over; only
    // whether one of these is asked for counts.
    Optionsleser leser(argc, argv);
    for (int c; (c = leser.Weiter()) != -1;)
        if (c == Opt_Dry_Run || c == Opt_Help || c == Opt_Version)
            return true;
    return false;
}

Aufruf Aufruf_Lesen(int argc, char** argv)
{
    Aufruf aufruf;
    bool probelauf = false;
    const auto fehler = [&](std::string text) {
        aufruf.zweck = Aufruf::Zweck::Fehler;
        aufruf.fehler = std::move(text);
        return aufruf;
    };
    // As GNU programs do: options are read in order, --help and --version
    // act where they stand, and a wrong option before them is an error.
    Optionsleser leser(argc, argv);
    for (int c; (c = leser.Weiter()) != -1;) {
        switch (c) {
        case Opt_Help:
            aufruf.zweck = Aufruf::Zweck::Hilfe;
            return aufruf;
        case Opt_Version:
            aufruf.zweck = Aufruf::Zweck::Version;
            return aufruf;
        case Opt_Dry_Run:
            probelauf = true;
            break;
        case Opt_Trash:
            aufruf.entfernung = Entfernung::Papierkorb;
            break;
        case Opt_Jpg:
            aufruf.loeschseite = Seite::JPG;
            break;
        case Opt_No_Digit_Filter:
            aufruf.ziffernfilter = false;
            break;
        case Opt_Null:
            aufruf.nul = true;
            break;
        case Opt_Guard:
            if (!Prozent_Lesen(optarg, aufruf.schwelle))
                return fehler("--guard braucht eine ganze Zahl von 1 bis 99, nicht „" + std::string(optarg) + "“");
            break;
        default:
            return fehler(Abgelehnt(leser.Abgelehnte()));
        }
    }
    const std::vector<std::string> verzeichnisse = leser.Rest();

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
    aufruf.zweck = Aufruf::Zweck::Probelauf;
    aufruf.jpg = verzeichnisse[0];
    aufruf.raw = verzeichnisse[1];
    return aufruf;
}

int Ohne_Fenster_Ausfuehren(const Aufruf& aufruf)
{
    switch (aufruf.zweck) {
    case Aufruf::Zweck::Hilfe:
        std::fwrite(Hilfe.data(), 1, Hilfe.size(), stdout);
        return Ausgabe_Abschliessen();
    case Aufruf::Zweck::Version:
        std::printf("%s %s\nCopyright 2026 RAW oder JPG löschen maintainers\n"
                    "Lizenz: Expat (MIT). Es gibt KEINERLEI GEWÄHRLEISTUNG.\n",
                    Programmname.data(), RJL_VERSION);
        return Ausgabe_Abschliessen();
    case Aufruf::Zweck::Fehler:
    case Aufruf::Zweck::Fenster:
        std::fprintf(stderr, "%s: %s\n„%s --help“ zeigt, wie es geht.\n", Programmname.data(),
                     aufruf.fehler.c_str(), Programmname.data());
        return Status::Aufruffehler;
    case Aufruf::Zweck::Probelauf:
        break;
    }

    const Probelaufergebnis ergebnis =
        Probelauf(aufruf.jpg, aufruf.raw, aufruf.loeschseite, aufruf.ziffernfilter, aufruf.schwelle);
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
    const Pfadliste pfade = ergebnis.Pfade();
    if (!aufruf.nul && !pfade.Empty()) {
        bool zeilenende = pfade.Praefix().find('\n') != std::string::npos;
        for (std::size_t i = 0; i < pfade.Count() && !zeilenende; ++i)
            zeilenende = pfade.Namen()[i].find('\n') != std::string_view::npos;
        if (zeilenende) {
            std::fprintf(stderr, "%s: ein Pfad enthält ein Zeilenende; mit -0 ausgeben\n", Programmname.data());
            return Status::Zeilenende_Im_Pfad;
        }
    }
    const char ende = aufruf.nul ? '\0' : '\n';
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        const std::string_view name = pfade.Namen()[i];
        std::fwrite(pfade.Praefix().data(), 1, pfade.Praefix().size(), stdout);
        std::fwrite(name.data(), 1, name.size(), stdout);
        std::fputc(ende, stdout);
    }
    return Ausgabe_Abschliessen();
}
