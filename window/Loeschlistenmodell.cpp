#include "Loeschlistenmodell.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

std::string Loeschlistenzeilen::Pfad(std::size_t index) const
{
    const std::string_view name = namen_[index];
    std::string pfad;
    pfad.reserve(praefix_.size() + name.size());
    pfad.append(praefix_).append(name);
    return pfad;
}

std::vector<std::size_t> Loeschlistenzeilen::Laengste(std::size_t anzahl) const
{
    // A heap of the longest so far, the shortest of them on top: one pass
    // over the lengths, however many rows.
    // Length, and the index's complement: of two rows as long, the earlier
    // counts as longer.
    using Zeile = std::pair<std::size_t, std::size_t>;
    std::vector<Zeile> heap;
    heap.reserve(std::min(anzahl, Count()) + 1);
    const auto laenger = std::greater<Zeile>();
    for (std::size_t i = 0; i < Count() && anzahl > 0; ++i) {
        const Zeile zeile{namen_[i].size(), ~i};
        if (heap.size() == anzahl && !laenger(zeile, heap.front()))
            continue;
        heap.push_back(zeile);
        std::push_heap(heap.begin(), heap.end(), laenger);
        if (heap.size() > anzahl) {
            std::pop_heap(heap.begin(), heap.end(), laenger);
            heap.pop_back();
        }
    }
    std::sort_heap(heap.begin(), heap.end(), laenger);
    std::vector<std::size_t> zeilen;
    zeilen.reserve(heap.size());
    for (const Zeile& zeile : heap)
        zeilen.push_back(~zeile.second);
    return zeilen;
}

namespace {

// The Unicode control pictures: U+2400 + c for c below 0x20, U+2421 for DEL.
void Bild_Anhaengen(std::string& text, unsigned char steuerzeichen)
{
    const unsigned int bild = steuerzeichen == 0x7F ? 0x2421 : 0x2400 + steuerzeichen;
    text += static_cast<char>(0xE0 | (bild >> 12));
    text += static_cast<char>(0x80 | ((bild >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (bild & 0x3F));
}

constexpr std::string_view Zeilenende_Bild = "\u2424";   // ␤
constexpr std::string_view Ersatzzeichen = "\uFFFD";

// `text` is valid UTF-8.
std::string Steuerzeichen_Zeigen(std::string_view text)
{
    std::string sichtbar;
    sichtbar.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto folgebyte = [&](std::size_t n) {
            return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0;
        };
        if (byte < 0x20 || byte == 0x7F) {
            Bild_Anhaengen(sichtbar, byte);
        } else if (byte == 0xC2 && folgebyte(1) < 0xA0) {
            // The C1 controls U+0080 to U+009F have no pictures; NEL breaks
            // the line like a line feed and shows as one.
            sichtbar += folgebyte(1) == 0x85 ? Zeilenende_Bild : Ersatzzeichen;
            ++i;
        } else if (byte == 0xE2 && folgebyte(1) == 0x80 && (folgebyte(2) == 0xA8 || folgebyte(2) == 0xA9)) {
            // The line and paragraph separators break the line, too.
            sichtbar += Zeilenende_Bild;
            i += 2;
        } else {
            sichtbar += static_cast<char>(byte);
        }
    }
    return sichtbar;
}

} // namespace

std::string Anzeigeform(std::string_view pfad)
{
    if (g_utf8_validate(pfad.data(), static_cast<gssize>(pfad.size()), nullptr))
        return Steuerzeichen_Zeigen(pfad);
    gchar* anzeige = g_filename_display_name(std::string(pfad).c_str());
    std::string sichtbar = Steuerzeichen_Zeigen(anzeige);
    g_free(anzeige);
    return sichtbar;
}

// Which rows change, and how, when one copy of the delete list replaces
// another: runs of rows that stay, that go and that come, in the order of
// the rows. Rows are compared by path.
namespace {

struct Schritt {
    enum Art { Bleiben, Gehen, Kommen } art;
    std::size_t anzahl;
};

// Nothing when more than `hoechstens` rows would go or come. Both lists keep
// their order, as the engine keeps it from one poll to the next; at a row
// where they part, the nearest row where they meet again decides whether
// rows went or came.
std::optional<std::vector<Schritt>> Schritte(const Loeschlistenzeilen& alt, const Loeschlistenzeilen& neu,
                                             std::size_t hoechstens)
{
    const std::size_t n_alt = alt.Count();
    const std::size_t n_neu = neu.Count();
    // Under another directory no row stays.
    if (alt.Praefix() != neu.Praefix() && n_alt > 0 && n_neu > 0) {
        if (n_alt + n_neu > hoechstens)
            return std::nullopt;
        return std::vector<Schritt>{{Schritt::Gehen, n_alt}, {Schritt::Kommen, n_neu}};
    }
    std::vector<Schritt> schritte;
    std::size_t geaendert = 0;
    const auto hinzu = [&](Schritt::Art art, std::size_t anzahl) {
        if (anzahl == 0)
            return;
        if (!schritte.empty() && schritte.back().art == art)
            schritte.back().anzahl += anzahl;
        else
            schritte.push_back({art, anzahl});
        if (art != Schritt::Bleiben)
            geaendert += anzahl;
    };
    const auto gleich = [&](std::size_t j, std::size_t i) { return alt.Name(j) == neu.Name(i); };
    std::size_t i = 0;   // in neu
    std::size_t j = 0;   // in alt
    while (i < n_neu && j < n_alt && geaendert <= hoechstens) {
        if (gleich(j, i)) {
            std::size_t m = 1;
            while (i + m < n_neu && j + m < n_alt && gleich(j + m, i + m))
                ++m;
            hinzu(Schritt::Bleiben, m);
            i += m;
            j += m;
            continue;
        }
        Schritt::Art art = Schritt::Bleiben;
        std::size_t k = 1;
        for (const std::size_t reichweite = hoechstens - geaendert; k <= reichweite; ++k) {
            if (j + k < n_alt && gleich(j + k, i)) {
                art = Schritt::Gehen;
                break;
            }
            if (i + k < n_neu && gleich(j, i + k)) {
                art = Schritt::Kommen;
                break;
            }
            if (j + k >= n_alt && i + k >= n_neu)
                break;
        }
        if (art == Schritt::Gehen) {
            hinzu(Schritt::Gehen, k);
            j += k;
        } else if (art == Schritt::Kommen) {
            hinzu(Schritt::Kommen, k);
            i += k;
        } else {
            // The lists do not meet again nearby: this row took the other's place.
            hinzu(Schritt::Gehen, 1);
            hinzu(Schritt::Kommen, 1);
            ++i;
            ++j;
        }
    }
    hinzu(Schritt::Gehen, n_alt - j);
    hinzu(Schritt::Kommen, n_neu - i);
    if (geaendert > hoechstens)
        return std::nullopt;
    return schritte;
}

// The GObject. An iterator names its row by index in user_data; the stamp
// changes with every row that goes or comes, and is new for every model, so
// an iterator that may name another row by now is refused instead of read.
//
// While the model changes over from one copy to the next, its rows are the
// first rows of the new copy followed by the last rows of the old one: after
// each row announced as gone or come, the rows are exactly what the view was
// told. At rest the new copy is all there is.
struct Zustand {
    std::shared_ptr<const Loeschlistenzeilen> vorne;
    std::size_t vorne_anzahl = 0;
    std::shared_ptr<const Loeschlistenzeilen> hinten;
    std::size_t hinten_ab = 0;

    std::size_t Count() const { return vorne_anzahl + (hinten ? hinten->Count() - hinten_ab : 0); }
    std::string Pfad(std::size_t zeile) const
    {
        return zeile < vorne_anzahl ? vorne->Pfad(zeile) : hinten->Pfad(hinten_ab + zeile - vorne_anzahl);
    }
};

struct Modell {
    GObject eltern;
    gint stempel;
    // Owned; a pointer, as GObject builds the instance without constructors.
    Zustand* zustand;
};

struct Modellklasse {
    GObjectClass eltern;
};

GObjectClass* elternklasse = nullptr;

// Never 0, which marks an iterator that points nowhere; unique across
// models, so no iterator passes for another model's.
gint Neuer_Stempel()
{
    static guint zaehler = 0;
    if (++zaehler == 0)
        zaehler = 1;
    return static_cast<gint>(zaehler);
}

Modell* Als_Modell(GtkTreeModel* modell)
{
    return reinterpret_cast<Modell*>(modell);
}

gint Zeilenzahl(GtkTreeModel* modell)
{
    return static_cast<gint>(std::min<std::size_t>(Als_Modell(modell)->zustand->Count(), G_MAXINT));
}

bool Gilt(GtkTreeModel* modell, const GtkTreeIter* zeile)
{
    return zeile != nullptr && zeile->stamp == Als_Modell(modell)->stempel &&
           GPOINTER_TO_SIZE(zeile->user_data) < static_cast<std::size_t>(Zeilenzahl(modell));
}

gboolean Setzen(GtkTreeModel* modell, GtkTreeIter* zeile, gint index)
{
    if (index < 0 || index >= Zeilenzahl(modell)) {
        zeile->stamp = 0;
        return FALSE;
    }
    zeile->stamp = Als_Modell(modell)->stempel;
    zeile->user_data = GSIZE_TO_POINTER(static_cast<gsize>(index));
    zeile->user_data2 = nullptr;
    zeile->user_data3 = nullptr;
    return TRUE;
}

gint Index(const GtkTreeIter* zeile)
{
    return static_cast<gint>(GPOINTER_TO_SIZE(zeile->user_data));
}

GtkTreeModelFlags Merkmale(GtkTreeModel*)
{
    return GTK_TREE_MODEL_LIST_ONLY;
}

gint Spaltenzahl(GtkTreeModel*)
{
    return Anzahl_Spalten;
}

GType Spaltentyp(GtkTreeModel*, gint spalte)
{
    return spalte >= 0 && spalte < Anzahl_Spalten ? G_TYPE_STRING : G_TYPE_INVALID;
}

gboolean Zeile_Holen(GtkTreeModel* modell, GtkTreeIter* zeile, GtkTreePath* pfad)
{
    if (gtk_tree_path_get_depth(pfad) != 1) {
        zeile->stamp = 0;
        return FALSE;
    }
    return Setzen(modell, zeile, gtk_tree_path_get_indices(pfad)[0]);
}

GtkTreePath* Pfad_Holen(GtkTreeModel* modell, GtkTreeIter* zeile)
{
    g_return_val_if_fail(Gilt(modell, zeile), nullptr);
    return gtk_tree_path_new_from_indices(Index(zeile), -1);
}

void Wert_Holen(GtkTreeModel* modell, GtkTreeIter* zeile, gint spalte, GValue* wert)
{
    g_return_if_fail(spalte >= 0 && spalte < Anzahl_Spalten);
    g_value_init(wert, G_TYPE_STRING);
    g_return_if_fail(Gilt(modell, zeile));
    const std::string pfad = Als_Modell(modell)->zustand->Pfad(static_cast<std::size_t>(Index(zeile)));
    const std::string text = spalte == Spalte_Pfad ? pfad : Anzeigeform(pfad);
    g_value_take_string(wert, g_strndup(text.data(), text.size()));
}

gboolean Naechste(GtkTreeModel* modell, GtkTreeIter* zeile)
{
    if (!Gilt(modell, zeile)) {
        zeile->stamp = 0;
        return FALSE;
    }
    return Setzen(modell, zeile, Index(zeile) + 1);
}

gboolean Kinder(GtkTreeModel* modell, GtkTreeIter* zeile, GtkTreeIter* eltern)
{
    return Setzen(modell, zeile, eltern == nullptr ? 0 : -1);
}

gboolean Hat_Kinder(GtkTreeModel*, GtkTreeIter*)
{
    return FALSE;
}

gint Kinderzahl(GtkTreeModel* modell, GtkTreeIter* eltern)
{
    return eltern == nullptr ? Zeilenzahl(modell) : 0;
}

gboolean Kind_Nr(GtkTreeModel* modell, GtkTreeIter* zeile, GtkTreeIter* eltern, gint n)
{
    return Setzen(modell, zeile, eltern == nullptr ? n : -1);
}

gboolean Eltern(GtkTreeModel*, GtkTreeIter* zeile, GtkTreeIter*)
{
    zeile->stamp = 0;
    return FALSE;
}

void Schnittstelle_Einrichten(gpointer schnittstelle, gpointer)
{
    auto* iface = static_cast<GtkTreeModelIface*>(schnittstelle);
    iface->get_flags = Merkmale;
    iface->get_n_columns = Spaltenzahl;
    iface->get_column_type = Spaltentyp;
    iface->get_iter = Zeile_Holen;
    iface->get_path = Pfad_Holen;
    iface->get_value = Wert_Holen;
    iface->iter_next = Naechste;
    iface->iter_children = Kinder;
    iface->iter_has_child = Hat_Kinder;
    iface->iter_n_children = Kinderzahl;
    iface->iter_nth_child = Kind_Nr;
    iface->iter_parent = Eltern;
}

void Finalisieren(GObject* objekt)
{
    delete reinterpret_cast<Modell*>(objekt)->zustand;
    elternklasse->finalize(objekt);
}

void Klasse_Einrichten(gpointer klasse, gpointer)
{
    elternklasse = static_cast<GObjectClass*>(g_type_class_peek_parent(klasse));
    static_cast<GObjectClass*>(klasse)->finalize = Finalisieren;
}

GType Modelltyp()
{
    static const GType typ = [] {
        GTypeInfo info{};
        info.class_size = sizeof(Modellklasse);
        info.class_init = Klasse_Einrichten;
        info.instance_size = sizeof(Modell);
        const GType neu = g_type_register_static(G_TYPE_OBJECT, "RjlLoeschlistenmodell", &info, GTypeFlags{});
        GInterfaceInfo schnittstelle{};
        schnittstelle.interface_init = Schnittstelle_Einrichten;
        g_type_add_interface_static(neu, GTK_TYPE_TREE_MODEL, &schnittstelle);
        return neu;
    }();
    return typ;
}

void Ueberleiten(GtkTreeModel* modell, std::shared_ptr<const Loeschlistenzeilen> neu,
                 const std::vector<Schritt>& schritte)
{
    Modell* m = Als_Modell(modell);
    Zustand& z = *m->zustand;
    z.hinten = std::move(z.vorne);
    z.hinten_ab = 0;
    z.vorne = std::move(neu);
    z.vorne_anzahl = 0;
    for (const Schritt& schritt : schritte) {
        for (std::size_t k = 0; k < schritt.anzahl && schritt.art != Schritt::Bleiben; ++k) {
            const gint stelle = static_cast<gint>(z.vorne_anzahl);
            GtkTreePath* pfad = gtk_tree_path_new_from_indices(stelle, -1);
            m->stempel = Neuer_Stempel();
            if (schritt.art == Schritt::Gehen) {
                ++z.hinten_ab;
                gtk_tree_model_row_deleted(modell, pfad);
            } else {
                ++z.vorne_anzahl;
                GtkTreeIter zeile;
                Setzen(modell, &zeile, stelle);
                gtk_tree_model_row_inserted(modell, pfad, &zeile);
            }
            gtk_tree_path_free(pfad);
        }
        if (schritt.art == Schritt::Bleiben) {
            z.vorne_anzahl += schritt.anzahl;
            z.hinten_ab += schritt.anzahl;
        }
    }
    z.hinten.reset();
    z.hinten_ab = 0;
}

std::shared_ptr<const Loeschlistenzeilen> Oder_Leer(std::shared_ptr<const Loeschlistenzeilen> zeilen)
{
    return zeilen ? std::move(zeilen) : std::make_shared<const Loeschlistenzeilen>();
}

} // namespace

GtkTreeModel* Loeschlistenmodell_Neu(std::shared_ptr<const Loeschlistenzeilen> zeilen)
{
    auto* modell = static_cast<Modell*>(g_object_new(Modelltyp(), nullptr));
    modell->stempel = Neuer_Stempel();
    modell->zustand = new Zustand;
    modell->zustand->vorne = Oder_Leer(std::move(zeilen));
    modell->zustand->vorne_anzahl = modell->zustand->vorne->Count();
    return GTK_TREE_MODEL(modell);
}

bool Loeschlistenmodell_Ersetzen(GtkTreeModel* modell, std::shared_ptr<const Loeschlistenzeilen> zeilen,
                                 std::size_t hoechstens)
{
    if (modell == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(modell, Modelltyp()))
        return false;
    Zustand& z = *Als_Modell(modell)->zustand;
    // Changing over while the view is still being told of the last change
    // would mix three lists.
    if (z.hinten)
        return false;
    zeilen = Oder_Leer(std::move(zeilen));
    const auto schritte = Schritte(*z.vorne, *zeilen, hoechstens);
    if (!schritte)
        return false;
    Ueberleiten(modell, std::move(zeilen), *schritte);
    return true;
}
