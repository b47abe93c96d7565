#include "Fensterbeschreibung.h"

#include "Texte.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace {

// Name_Von indexes this by the enum value, so the enumerators must count up from 0 in the order of
// the table.
constexpr std::string_view Steuerelementnamen[] = {
#define RJL_NAME(name, ...) #name,
    RJL_STEUERELEMENTE(RJL_NAME)
#undef RJL_NAME
};

// In the order of the Ereignis enum, which is built from the same tables.
constexpr std::string_view Handlernamen[] = {
    "",
#define RJL_HANDLERNAME(name, typ, ...) __VA_OPT__(#__VA_ARGS__, )
    RJL_STEUERELEMENTE(RJL_HANDLERNAME)
    RJL_KOMPONENTEN(RJL_HANDLERNAME)
#undef RJL_HANDLERNAME
};

// The index of the matching name is itself the enum value. Being constexpr, it also fills
// Pflichtobjekte below, where a table row without a handler comes out as Keins. Keins is the
// result for an unknown name too, so a caller reading a written handler has to treat it as an
// error.
constexpr Ereignis Ereignis_Namens(std::string_view handler)
{
    for (std::size_t i = 0; i < std::size(Handlernamen); ++i)
        if (Handlernamen[i] == handler)
            return static_cast<Ereignis>(i);
    return Ereignis::Keins;
}

// Every object a description must have besides the form, as the two tables
// give it.
struct Pflichtobjekt {
    std::string_view name;
    Elementtyp typ;
    // Empty for the components, which have no Steuerelement value.
    std::optional<Steuerelement> element;
    Ereignis ereignis;
};

constexpr Pflichtobjekt Pflichtobjekte[] = {
#define RJL_STEUERELEMENT(name, typ, ...) {#name, Elementtyp::typ, Steuerelement::name, Ereignis_Namens(#__VA_ARGS__)},
#define RJL_KOMPONENTE(name, typ, ...) {#name, Elementtyp::typ, std::nullopt, Ereignis_Namens(#__VA_ARGS__)},
    RJL_STEUERELEMENTE(RJL_STEUERELEMENT)
    RJL_KOMPONENTEN(RJL_KOMPONENTE)
#undef RJL_STEUERELEMENT
#undef RJL_KOMPONENTE
};

const Pflichtobjekt* Pflichtobjekt_Namens(std::string_view name)
{
    for (const Pflichtobjekt& objekt : Pflichtobjekte)
        if (objekt.name == name)
            return &objekt;
    return nullptr;
}

const std::map<std::string_view, Elementtyp> Elementtypen{
    {"form", Elementtyp::Form},         {"label", Elementtyp::Label},   {"button", Elementtyp::Button},
    {"bitbtn", Elementtyp::BitBtn},     {"checkbox", Elementtyp::CheckBox}, {"radiobutton", Elementtyp::RadioButton},
    {"panel", Elementtyp::Panel},       {"listbox", Elementtyp::ListBox}, {"dirdialog", Elementtyp::DirDialog},
    {"timer", Elementtyp::Timer},
};

// Which event field each kind accepts.
std::string_view Ereignisfeld(Elementtyp typ)
{
    switch (typ) {
    case Elementtyp::Button:
    case Elementtyp::BitBtn:
    case Elementtyp::RadioButton:
        return "on_click";
    case Elementtyp::CheckBox:
        return "on_change";
    case Elementtyp::ListBox:
        return "on_dblclick";
    case Elementtyp::Timer:
        return "on_tick";
    default:
        return {};
    }
}

struct Feld {
    std::string schluessel;
    std::string wert;
    // Tells a bare flag such as hidden from a field with a value, even one whose quoted text is
    // empty; Objekt_Lesen picks the reader by it.
    bool hat_wert = false;
    bool in_anfuehrungszeichen = false;
};

// Carries only the message; the line number is added where it is caught, in Beschreibung_Lesen, as
// the functions that throw don't know it.
class Zeilenfehler {
public:
    explicit Zeilenfehler(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Splits a line at blanks and tabs into flags and key=value fields. For example, X kind=label
// caption="a b" hidden gives four fields: X and hidden without a value, kind with the value label,
// and caption with a b, marked as quoted. Quoted text may hold blanks and = but no double quote,
// as there is no escape for one.
std::vector<Feld> Felder_Zerlegen(std::string_view zeile)
{
    std::vector<Feld> felder;
    std::size_t i = 0;
    while (true) {
        while (i < zeile.size() && (zeile[i] == ' ' || zeile[i] == '\t'))
            ++i;
        if (i >= zeile.size())
            break;
        Feld feld;
        const std::size_t anfang = i;
        while (i < zeile.size() && zeile[i] != ' ' && zeile[i] != '\t' && zeile[i] != '=' && zeile[i] != '"')
            ++i;
        feld.schluessel = std::string(zeile.substr(anfang, i - anfang));
        // Reached when a field begins with = or a quote. So blanks around the equals sign are
        // refused: in tab = 3 the second field starts with =.
        if (feld.schluessel.empty())
            throw Zeilenfehler("a field without a name");
        if (i < zeile.size() && zeile[i] == '=') {
            ++i;
            feld.hat_wert = true;
            if (i < zeile.size() && zeile[i] == '"') {
                const std::size_t ende = zeile.find('"', i + 1);
                if (ende == std::string_view::npos)
                    throw Zeilenfehler("unterminated text in field '" + feld.schluessel + "'");
                feld.wert = std::string(zeile.substr(i + 1, ende - i - 1));
                feld.in_anfuehrungszeichen = true;
                i = ende + 1;
                // A closing quote must be followed by a blank, a tab or the end of the line, or
                // caption="a"hidden would pass as two fields.
                if (i < zeile.size() && zeile[i] != ' ' && zeile[i] != '\t')
                    throw Zeilenfehler("text in field '" + feld.schluessel + "' runs into the next field");
            } else {
                const std::size_t wert_anfang = i;
                while (i < zeile.size() && zeile[i] != ' ' && zeile[i] != '\t')
                    ++i;
                feld.wert = std::string(zeile.substr(wert_anfang, i - wert_anfang));
                // An unquoted value can't be empty, and a quote in the middle of one is refused;
                // an empty text has to be written as a pair of quotes.
                if (feld.wert.empty() || feld.wert.find('"') != std::string::npos)
                    throw Zeilenfehler("field '" + feld.schluessel + "' has no proper value");
            }
        } else if (i < zeile.size() && zeile[i] == '"') {
            throw Zeilenfehler("text without a field name");
        }
        felder.push_back(std::move(feld));
    }
    return felder;
}

// The whole value must be digits: 12px leaves a rest, an empty value or one too big for int makes
// from_chars report an error, and a negative number is refused by range. As nothing below 0 gets
// through, a tab of -1 can only mean that none was given.
int Zahl(const Feld& feld, int hoechstens = 100000)
{
    int wert = 0;
    const char* anfang = feld.wert.data();
    const char* ende = anfang + feld.wert.size();
    const auto [rest, fehler] = std::from_chars(anfang, ende, wert);
    if (fehler != std::errc() || rest != ende || wert < 0 || wert > hoechstens)
        throw Zeilenfehler("field '" + feld.schluessel + "' needs a whole number from 0 to " +
                           std::to_string(hoechstens) + ", not '" + feld.wert + "'");
    return wert;
}

Rechteck Rahmen(const Feld& feld)
{
    std::array<int, 4> teile{};
    std::size_t anfang = 0;
    for (std::size_t n = 0; n < teile.size(); ++n) {
        const std::size_t komma = feld.wert.find(',', anfang);
        const bool letztes = n + 1 == teile.size();
        // The first three numbers must be followed by a comma and the fourth must not. With 1,2,3
        // the third round finds no comma and throws; with 1,2,3,4,5 the fourth round still finds
        // one and throws.
        if (letztes != (komma == std::string::npos))
            throw Zeilenfehler("bounds need exactly four numbers: left,top,width,height");
        // A part is wrapped as a field under the same key, so that Zahl checks it and its message
        // names the field it came from.
        Feld teil{feld.schluessel, feld.wert.substr(anfang, letztes ? std::string::npos : komma - anfang), true};
        teile[n] = Zahl(teil);
        anfang = komma + 1;
    }
    // Left and top may be 0, but an object without any extent is refused.
    if (teile[2] == 0 || teile[3] == 0)
        throw Zeilenfehler("bounds need a width and a height above 0");
    return Rechteck{teile[0], teile[1], teile[2], teile[3]};
}

// A text of engine/Texte.h by name, so that each text has one home.
std::string Benannter_Text(const Feld& feld)
{
    constexpr std::string_view vorsilbe = "Texte::";
    // Quoted text is never looked up, even if it begins with the prefix. A missing prefix and an
    // unknown name end in the same error.
    const std::optional<std::string_view> text =
        feld.wert.starts_with(vorsilbe) && !feld.in_anfuehrungszeichen
            ? Texte::Nach_Name(std::string_view(feld.wert).substr(vorsilbe.size()))
            : std::nullopt;
    if (!text)
        throw Zeilenfehler("field '" + feld.schluessel + "' needs Texte::<name>" +
                           (feld.schluessel == "caption" ? " or text in double quotes" : "") + ", not '" +
                           feld.wert + "'");
    return std::string(*text);
}

// Only text the build fills in is written out in quotes; what a screen
// reader says never is.
std::string Beschriftung(const Feld& feld)
{
    if (feld.in_anfuehrungszeichen)
        return feld.wert;
    return Benannter_Text(feld);
}

std::vector<std::string> Namensliste(const Feld& feld)
{
    std::vector<std::string> namen;
    std::size_t anfang = 0;
    while (true) {
        const std::size_t komma = feld.wert.find(',', anfang);
        std::string name = feld.wert.substr(anfang, komma == std::string::npos ? std::string::npos : komma - anfang);
        // An empty name comes from a leading, trailing or doubled comma: a, gives the name a and
        // then an empty one, which throws.
        if (name.empty() || feld.in_anfuehrungszeichen)
            throw Zeilenfehler("field '" + feld.schluessel + "' needs names separated by commas, not '" + feld.wert +
                               "'");
        if (std::find(namen.begin(), namen.end(), name) != namen.end())
            throw Zeilenfehler("field '" + feld.schluessel + "' names '" + name + "' twice");
        namen.push_back(std::move(name));
        if (komma == std::string::npos)
            return namen;
        anfang = komma + 1;
    }
}

// What the fields of one line said beyond the object itself, for the
// checks once the whole line is read.
struct Lesestand {
    bool art_gesetzt = false;
    bool rahmen_gesetzt = false;
    std::string ereignisfeld;
    std::string handlername;
};

// Takes only fields without a value. hidden=1 goes to Wert_Lesen instead and fails there as an
// unknown field, just as a bare kind fails here as an unknown flag.
void Schalter_Lesen(Objektbeschreibung& objekt, const Feld& feld)
{
    if (feld.schluessel == "hidden")
        objekt.sichtbar = false;
    else if (feld.schluessel == "disabled")
        objekt.aktiviert = false;
    else if (feld.schluessel == "checked")
        objekt.angehakt = true;
    else if (feld.schluessel == "default")
        objekt.standardknopf = true;
    else if (feld.schluessel == "fixedsize")
        objekt.feste_groesse = true;
    else
        throw Zeilenfehler("unknown flag '" + feld.schluessel + "'");
}

void Wert_Lesen(Objektbeschreibung& objekt, const Feld& feld, Lesestand& stand)
{
    if (feld.schluessel == "kind") {
        const auto typ = Elementtypen.find(feld.wert);
        if (typ == Elementtypen.end())
            throw Zeilenfehler("unknown kind '" + feld.wert + "'");
        objekt.typ = typ->second;
        stand.art_gesetzt = true;
    } else if (feld.schluessel == "parent") {
        objekt.eltern = feld.wert;
    } else if (feld.schluessel == "bounds") {
        objekt.rahmen = Rahmen(feld);
        stand.rahmen_gesetzt = true;
    } else if (feld.schluessel == "caption") {
        objekt.beschriftung = Beschriftung(feld);
    } else if (feld.schluessel == "tab") {
        objekt.tab = Zahl(feld, 1000);
    } else if (feld.schluessel == "font") {
        objekt.schrift = feld.wert;
    } else if (feld.schluessel == "fontheight") {
        objekt.schrifthoehe = Zahl(feld, 1000);
        if (objekt.schrifthoehe == 0)
            throw Zeilenfehler("fontheight must be above 0");
    } else if (feld.schluessel == "icon") {
        objekt.symbol = feld.wert;
    } else if (feld.schluessel == "interval") {
        objekt.intervall = Zahl(feld, 3600000);
    } else if (feld.schluessel == "accessible") {
        objekt.vorlesename = Benannter_Text(feld);
    } else if (feld.schluessel == "description") {
        objekt.vorlesebeschreibung = Benannter_Text(feld);
    } else if (feld.schluessel == "labelled_by") {
        objekt.beschriftet_von = Namensliste(feld);
    } else if (feld.schluessel.starts_with("on_")) {
        // Checked against the kind once the kind is known, which may come
        // later on the line.
        stand.ereignisfeld = feld.schluessel;
        stand.handlername = feld.wert;
    } else {
        throw Zeilenfehler("unknown field '" + feld.schluessel + "'");
    }
}

void Felder_Zur_Art_Pruefen(Objektbeschreibung& objekt, const Lesestand& stand)
{
    if (!stand.art_gesetzt)
        throw Zeilenfehler("no kind given");
    const bool braucht_rahmen = objekt.typ != Elementtyp::DirDialog && objekt.typ != Elementtyp::Timer;
    if (braucht_rahmen != stand.rahmen_gesetzt)
        throw Zeilenfehler(stand.rahmen_gesetzt ? "this kind has no bounds" : "no bounds given");
    if (!stand.ereignisfeld.empty()) {
        if (stand.ereignisfeld != Ereignisfeld(objekt.typ))
            throw Zeilenfehler("this kind has no event '" + stand.ereignisfeld + "'");
        objekt.ereignis = Ereignis_Namens(stand.handlername);
        if (objekt.ereignis == Ereignis::Keins)
            throw Zeilenfehler("unknown handler '" + stand.handlername + "'");
    }
    if (objekt.typ == Elementtyp::Timer && (objekt.intervall == 0 || objekt.ereignis == Ereignis::Keins))
        throw Zeilenfehler("a timer needs an interval above 0 and a tick handler");
    // The form is read out by its title; the dialog and the timer are not
    // in the window, so no screen reader reaches them there.
    const bool vorlesbar = braucht_rahmen && objekt.typ != Elementtyp::Form;
    if (!vorlesbar &&
        (!objekt.vorlesename.empty() || !objekt.vorlesebeschreibung.empty() || !objekt.beschriftet_von.empty()))
        throw Zeilenfehler("this kind takes no accessible, description or labelled_by");
}

// Needs at least one field, which the caller ensures by skipping blank lines. The first field is
// the object's name and the rest may stand in any order, each at most once.
Objektbeschreibung Objekt_Lesen(const std::vector<Feld>& felder)
{
    Objektbeschreibung objekt;
    objekt.name = felder.front().schluessel;
    if (felder.front().hat_wert)
        throw Zeilenfehler("a line must start with the object's name");

    Lesestand stand;
    std::set<std::string> gesehen;
    for (std::size_t n = 1; n < felder.size(); ++n) {
        const Feld& feld = felder[n];
        if (!gesehen.insert(feld.schluessel).second)
            throw Zeilenfehler("field '" + feld.schluessel + "' given twice");
        if (feld.hat_wert)
            Wert_Lesen(objekt, feld, stand);
        else
            Schalter_Lesen(objekt, feld);
    }
    Felder_Zur_Art_Pruefen(objekt, stand);
    return objekt;
}

// The form isn't kept among the objects; its values go into the window's own members. Finden
// therefore doesn't find it.
void Form_Uebernehmen(Fensterbeschreibung& fenster, const Objektbeschreibung& form)
{
    fenster.name = form.name;
    fenster.titel = form.beschriftung;
    fenster.rahmen = form.rahmen;
    fenster.schrift = form.schrift;
    fenster.schrifthoehe = form.schrifthoehe;
    // Objects without a font or height of their own fall back to the form's, so these two must be
    // there.
    if (fenster.schrift.empty() || fenster.schrifthoehe == 0)
        throw Zeilenfehler("the form needs a font and a fontheight");
}

// Each object must be the one the tables name, in its kind and with its
// handler: the engine and the handlers address them without asking.
void Objekt_Pruefen(Objektbeschreibung& objekt)
{
    const Pflichtobjekt* pflicht = Pflichtobjekt_Namens(objekt.name);
    if (pflicht == nullptr)
        throw Zeilenfehler("unknown object '" + objekt.name + "'");
    if (objekt.typ != pflicht->typ)
        throw Zeilenfehler("'" + objekt.name + "' has the wrong kind");
    if (objekt.ereignis != pflicht->ereignis)
        throw Zeilenfehler("'" + objekt.name + "' must run '" + std::string(Name_Von(pflicht->ereignis)) +
                           "', not '" + std::string(Name_Von(objekt.ereignis)) + "'");
    objekt.element = pflicht->element;
}

// The form goes into the window itself, every other object after the ones
// before it.
void Objekt_Aufnehmen(Fensterbeschreibung& fenster, Objektbeschreibung objekt, bool& form_gelesen)
{
    if (objekt.typ == Elementtyp::Form) {
        if (form_gelesen)
            throw Zeilenfehler("a second form");
        Form_Uebernehmen(fenster, objekt);
        form_gelesen = true;
        return;
    }
    if (!form_gelesen)
        throw Zeilenfehler("the form must come first");
    if (fenster.Finden(objekt.name) != nullptr || objekt.name == fenster.name)
        throw Zeilenfehler("name '" + objekt.name + "' used twice");
    if (objekt.eltern != fenster.name) {
        const Objektbeschreibung* eltern = fenster.Finden(objekt.eltern);
        if (eltern == nullptr || eltern->typ != Elementtyp::Panel)
            throw Zeilenfehler("parent '" + objekt.eltern + "' is not the form or an earlier panel");
    }
    Objekt_Pruefen(objekt);
    fenster.objekte.push_back(std::move(objekt));
}

// The window is only usable when every object of the tables is there.
void Vollstaendigkeit_Pruefen(const Fensterbeschreibung& fenster)
{
    for (const Pflichtobjekt& pflicht : Pflichtobjekte)
        if (fenster.Finden(pflicht.name) == nullptr)
            throw Zeilenfehler("'" + std::string(pflicht.name) + "' is missing");

    for (const Objektbeschreibung& objekt : fenster.objekte)
        for (const std::string& label : objekt.beschriftet_von) {
            const Objektbeschreibung* ziel = fenster.Finden(label);
            if (ziel == nullptr || ziel->typ != Elementtyp::Label || ziel == &objekt)
                throw Zeilenfehler("'" + objekt.name + "' is labelled by '" + label +
                                   "', which is no other label of the window");
        }

    std::set<std::pair<std::string, int>> tabs;
    for (const Objektbeschreibung& objekt : fenster.objekte)
        if (objekt.tab >= 0 && !tabs.insert({objekt.eltern, objekt.tab}).second)
            throw Zeilenfehler("tab " + std::to_string(objekt.tab) + " used twice in '" + objekt.eltern + "'");
}

} // namespace

// The pointer leads into objekte and goes stale when an object is added. Null means there is no
// such object.
const Objektbeschreibung* Fensterbeschreibung::Finden(std::string_view gesucht) const
{
    for (const Objektbeschreibung& objekt : objekte)
        if (objekt.name == gesucht)
            return &objekt;
    return nullptr;
}

std::string_view Name_Von(Steuerelement element)
{
    return Steuerelementnamen[static_cast<std::size_t>(element)];
}

std::string_view Name_Von(Ereignis ereignis)
{
    return Handlernamen[static_cast<std::size_t>(ereignis)];
}

// The message is written only on failure, and whatever was read up to then is dropped. An empty
// text, or one with nothing but comments, fails for want of a form.
std::optional<Fensterbeschreibung> Beschreibung_Lesen(std::string_view text, std::string& fehler)
{
    Fensterbeschreibung fenster;
    bool form_gelesen = false;
    int zeilennummer = 0;
    try {
        std::size_t anfang = 0;
        while (anfang < text.size()) {
            std::size_t ende = text.find('\n', anfang);
            // The last line needs no line feed; anfang then lands beyond the end of the text and
            // the loop stops.
            if (ende == std::string_view::npos)
                ende = text.size();
            const std::string_view zeile = text.substr(anfang, ende - anfang);
            anfang = ende + 1;
            // Counted before blank lines and comments are skipped, so the number in a message is
            // that of the line in the text.
            ++zeilennummer;

            const std::size_t erstes = zeile.find_first_not_of(" \t\r");
            if (erstes == std::string_view::npos || zeile[erstes] == '#')
                continue;
            Objekt_Aufnehmen(fenster, Objekt_Lesen(Felder_Zerlegen(zeile)), form_gelesen);
        }
        // The checks from here on concern the whole description, and 0 keeps a line number out of
        // their messages.
        zeilennummer = 0;
        if (!form_gelesen)
            throw Zeilenfehler("no form");
        Vollstaendigkeit_Pruefen(fenster);
    } catch (const Zeilenfehler& f) {
        fehler = zeilennummer > 0 ? "line " + std::to_string(zeilennummer) + ": " + f.Text() : f.Text();
        return std::nullopt;
    }
    return fenster;
}
