/*
 * Takes the comparison engine through a fixed series of steps and writes what it decides into one
 * string. The window given to the engine appends to the same string as the list printers, so
 * captions and message boxes stand between the lists in the order they happened. The steps build
 * on each other's state, so moving one can change what the later ones print.
 */
#include "ResultDump.h"

#include "Vergleichszustand.h"

#include <algorithm>
#include <string_view>

namespace {

class LoggingWindow : public Fensteroperationen {
public:
    // Keeps a reference, so the string must outlive the window.
    explicit LoggingWindow(std::string& log) : log_(log) {}

    void Beschriftung_Setzen(Steuerelement e, std::string_view text) override
    {
        Line("caption", e, text);
    }
    void Aktiviert_Setzen(Steuerelement e, bool a) override { Line("enabled", e, a ? "1" : "0"); }
    void Sichtbar_Setzen(Steuerelement e, bool s) override { Line("visible", e, s ? "1" : "0"); }
    void Meldung_Zeigen(std::string_view titel, std::string_view text) override
    {
        log_ += "box ";
        log_ += titel;
        log_ += ": ";
        log_ += text;
        log_ += '\n';
    }

private:
    void Line(std::string_view what, Steuerelement e, std::string_view value)
    {
        log_ += what;
        log_ += ' ';
        // The control is logged by its enum number, so reordering the Steuerelement values changes
        // the dumps.
        log_ += std::to_string(static_cast<int>(e));
        log_ += ' ';
        log_ += value;
        log_ += '\n';
    }
    std::string& log_;
};

// Serves any list with Count and an index operator whose elements can be appended to a string.
template <class Liste>
void List(std::string& out, std::string_view title, const Liste& list)
{
    out += "== ";
    out += title;
    out += ' ';
    out += std::to_string(list.Count());
    out += '\n';
    for (std::size_t i = 0; i < list.Count(); ++i) {
        out += list[i];
        out += '\n';
    }
}

void Names(std::string& out, std::string_view title, const Basisnamenliste& names)
{
    out += "== ";
    out += title;
    out += ' ';
    out += std::to_string(names.Count());
    out += '\n';
    for (std::size_t i = 0; i < names.Count(); ++i) {
        out += names[i];
        out += '\n';
    }
}

void State(std::string& out, std::string_view step, const Vergleichszustand& z)
{
    out += "=== ";
    out += step;
    out += " jpg=" + std::to_string(z.Zahl_JPG) + " raw=" + std::to_string(z.Zahl_RAW) +
           " kandidaten=" + std::to_string(z.Zahl_Kandidaten) + " loesch=" + std::to_string(z.Zahl_Loesch) + '\n';
    List(out, "Kandidaten", z.Kandidaten);
    List(out, "Loeschliste", z.Loeschliste);
}

// The directories are named by placeholders, so that a dump of a tree
// generated again elsewhere compares equal.
std::string WithoutRoot(const std::string& text, const std::string& jpg_dir, const std::string& raw_dir)
{
    // Scans once from the left and copies a character where neither directory starts: with jpg_dir
    // /t/JPG, the text /t/JPG/a.jpg becomes $JPG/a.jpg. Neither name may be empty, since a match
    // moves on by the name's length.
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, jpg_dir.size(), jpg_dir) == 0) {
            result += "$JPG";
            i += jpg_dir.size();
        } else if (text.compare(i, raw_dir.size(), raw_dir) == 0) {
            result += "$RAW";
            i += raw_dir.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

} // namespace

std::string DumpResults(const std::string& jpg_dir, const std::string& raw_dir)
{
    std::string out;
    LoggingWindow window(out);
    StringList removed;
    // Only the raw side is ever cleaned here.
    Systemdienste services{[&](int, const std::string& name) {
                               // Reports success without touching the disk; the full path goes
                               // into a separate list, which is printed after the pass.
                               removed.Add(raw_dir + "/" + name);
                               return true;
                           },
                           [] {}};
    Vergleichszustand z(window, services);

    z.Verzeichnis_Gewaehlt(Seite::JPG, jpg_dir);
    z.Verzeichnis_Gewaehlt(Seite::RAW, raw_dir);
    Names(out, "Namen_JPG", z.Namen_JPG);
    Names(out, "Namen_RAW", z.Namen_RAW);
    State(out, "RAW mode", z);

    z.Modus_Gewaehlt(Seite::JPG);
    State(out, "JPG mode", z);
    z.Ziffernfilter_Geaendert(false);
    Names(out, "Namen_JPG unfiltered", z.Namen_JPG);
    State(out, "JPG mode, digit filter off", z);
    // Filter and mode go back to their earlier settings, so that the deletion pass works on the
    // raw side, which the remover's paths assume.
    z.Ziffernfilter_Geaendert(true);
    z.Modus_Gewaehlt(Seite::RAW);
    State(out, "RAW mode again", z);

    out += "poll " + std::to_string(static_cast<int>(z.Abfragen())) + '\n';
    z.Loeschen();
    List(out, "removed", removed);
    State(out, "after deletion pass", z);
    return WithoutRoot(out, jpg_dir, raw_dir);
}

std::size_t DifferingLine(const std::string& a, const std::string& b)
{
    if (a == b)
        return 0;
    const std::size_t shorter = std::min(a.size(), b.size());
    const auto at = std::mismatch(a.begin(), a.begin() + static_cast<long>(shorter), b.begin()).first;
    return 1 + static_cast<std::size_t>(std::count(a.begin(), at, '\n'));
}
