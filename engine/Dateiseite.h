#pragma once

#include "Basisnamenliste.h"
#include "Fensteroperationen.h"
#include "Gelistetes_Verzeichnis.h"
#include "ListDirectory.h"
#include "Pfadliste.h"
#include "Seite.h"
#include "StringList.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view Maske_JPG = "*.jpg;*.jpeg;*.hif";
inline constexpr std::string_view Maske_RAW =
    "*.CR3;*.CR2;*.DNG;*.ARW;*.RAF;*.NEF;*.DRF;*.RAW;*.PEF;*.3FR;*.DCR;*.DCS;*.KDC;*.MEW;*.MDC";

// Formats the masks do not list, whose file in the partner directory is
// still the same picture to a photographer: a second camera body of another
// maker, a phone. Such a file is never counted, shown or deleted, but it
// keeps its partner on the other side, as a JPG the digit filter hides does.
// Sidecars and other files (.xmp, .pp3, .dop, .thm, .wav) are no picture and
// protect nothing: an editor's leftovers must not keep an orphan alive.
// Endings compare without regard to letter case.
struct Partnerformat {
    std::string_view endung;
    std::string_view wofuer;
};

// Raw files in the RAW directory that keep their JPG.
inline constexpr Partnerformat Partnerformate_RAW[] = {
    {"ORF", "Olympus, OM System"},
    {"ORI", "OM System, high-resolution shots"},
    {"RW2", "Panasonic"},
    {"RWL", "Leica"},
    {"NRW", "Nikon Coolpix"},
    {"SRW", "Samsung"},
    {"IIQ", "Phase One"},
    {"CAP", "Phase One"},
    {"X3F", "Sigma"},
    {"ERF", "Epson"},
    {"MEF", "Mamiya"},
    {"MOS", "Leaf"},
    {"MRW", "Minolta, Konica Minolta"},
    {"SRF", "Sony, early models"},
    {"SR2", "Sony, early models"},
    {"CRW", "Canon, before CR2"},
    {"FFF", "Hasselblad, Imacon"},
    {"GPR", "GoPro"},
    {"PTX", "Pentax, early models"},
    {"K25", "Kodak"},
    {"BAY", "Casio"},
};

// Pictures in the JPG directory that keep their raw file.
inline constexpr Partnerformat Partnerformate_JPG[] = {
    {"HEIC", "HEIF as phones and several cameras name it"},
    {"HEIF", "HEIF"},
    {"JPE", "JPEG, short ending"},
    {"JFIF", "JPEG, JFIF ending"},
    {"TIF", "TIFF written by the camera"},
    {"TIFF", "TIFF written by the camera"},
    {"AVIF", "AVIF"},
    {"JXL", "JPEG XL"},
};

// The formats above as a mask list ("*.ORF;*.ORI;...").
std::string Partnermaske(std::span<const Partnerformat> formate);

// What sets the kinds of file apart, one row per side in Dateiseite.cpp.
struct Seitenmerkmale {
    std::string_view maske;
    // What else in this side's directory is a picture that keeps its
    // partner on the other side.
    std::span<const Partnerformat> partnerformate;
    // Whether the check box's digit filter applies to this side.
    bool ziffernfilter;
    // Where the window shows the side's directory and its count.
    Steuerelement verzeichnisfeld;
    Steuerelement zahlfeld;
};
const Seitenmerkmale& Merkmale_Von(Seite seite);

// The names of the files in `verzeichnis` that match `maske`, in the
// system's order, relative to the directory. With `filter`, a name goes
// only when its whole path has a digit right before a period. When
// `nur_partner` is given, it receives the names that are pictures all the
// same but are never listed: those the filter drops, and those that match
// `partnermaske` instead of `maske` (their base name not empty), read in
// the same pass. Tells which directory was read; `gesehen`, when given,
// receives what the listing saw of it besides the names.
DirectoryIdentity Namen_Suchen(std::string_view verzeichnis, std::string_view maske, bool filter, StringList& namen,
                               StringList* nur_partner = nullptr, std::string_view partnermaske = {},
                               ListingFacts* gesehen = nullptr);

// One side of the comparison: its directory, the files listed there, their
// count and base names, the identity of the directory the latest listing
// read and what else it saw of it, and which name each file has. The
// directory is fixed when it is chosen; files are kept by name, relative to
// it.
//
// A listing (a poll) changes the files without building the names again;
// the assignment of files to names is then made anew on its first use, so
// it can never be read for another listing than the current one.
class Dateiseite {
public:
    explicit Dateiseite(Seite seite);
    Dateiseite(const Dateiseite&) = delete;
    Dateiseite& operator=(const Dateiseite&) = delete;

    Seite Welche_Seite() const { return seite_; }

    // Trailing slashes are dropped; the root stays "/".
    void Verzeichnis_Setzen(std::string_view verzeichnis);
    const std::string& Verzeichnis() const { return verzeichnis_.pfad; }
    const std::string& Praefix() const { return verzeichnis_.praefix; }
    // The directory with the identity of what the latest listing read.
    const Gelistetes_Verzeichnis& Gelistet() const { return verzeichnis_; }

    // Reads the directory again. Where the digit filter applies and is on,
    // files without a digit before a period are kept apart: still
    // partners, never listed; so are the side's partner formats.
    void Auflisten(bool ziffernfilter);
    // Reads the directory again unless the latest listing is sure to be
    // what reading it now would give (MayReuseListing): the same request,
    // the same directory, untouched since well before that listing began.
    // `loeschliste` is the directory of a delete list armed for this side,
    // which the directory must still be. True when it read.
    bool Auflisten_Falls_Veraendert(bool ziffernfilter, const DirectoryIdentity* loeschliste);
    // The base names of the listed files, built under the current locale.
    void Namen_Bilden();

    const StringList& Dateien() const { return dateien_; }
    Pfadliste Pfade() const { return Pfadliste(verzeichnis_.praefix, dateien_); }
    const std::int32_t& Zahl() const { return zahl_; }
    const Basisnamenliste& Namen() const { return namen_; }
    // The base names of the pictures that are partners only: hidden by the
    // digit filter, or in a partner format.
    const Basisnamenliste& Namen_Nur_Partner() const { return namen_nur_partner_; }
    const DirectoryIdentity& Kennung() const { return verzeichnis_.kennung; }

    // The entry of Namen() each listed file belongs to, by file, for the
    // current listing; Basisnamenliste::Kein_Eintrag for a file whose name
    // is not among the names (it came after they were built) or that has
    // no period.
    const std::vector<std::uint32_t>& Eintraege();

    // Whether a base name has a partner among this side's files, the
    // partners only included.
    bool Hat_Partner(std::string_view basisname) const;

private:
    bool Filter_Wirkt(bool ziffernfilter) const;

    // What the latest listing was asked and what it saw of the directory.
    struct Auflistungsstand {
        std::string verzeichnis;
        bool ziffernfilter = false;
        ListingFacts gesehen;
    };

    Seite seite_;
    Gelistetes_Verzeichnis verzeichnis_;
    StringList dateien_;
    StringList nur_partner_;
    std::int32_t zahl_ = 0;
    Basisnamenliste namen_;
    Basisnamenliste namen_nur_partner_;
    Auflistungsstand auflistung_;
    std::vector<std::uint32_t> eintraege_;
    bool zuordnung_veraltet_ = false;
};
