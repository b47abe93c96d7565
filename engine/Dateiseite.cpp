#include "Dateiseite.h"

#include "ListingReuse.h"
#include "MaskList.h"
#include "NameKey.h"

#include <ctime>

namespace {

// A period that is not the first character, with a digit right before it.
bool Hat_Ziffer_Vor_Punkt(std::string_view text)
{
    // Starting at 1 keeps text[i - 1] in range. "a.b1.jpg" fails at its first period and passes at
    // the second, where '1' stands before it.
    for (std::size_t i = text.find('.', 1); i != std::string_view::npos; i = text.find('.', i + 1))
        if (text[i - 1] >= '0' && text[i - 1] <= '9')
            return true;
    return false;
}

} // namespace

const Seitenmerkmale& Merkmale_Von(Seite seite)
{
    static constexpr Seitenmerkmale Arten[] = {
        {Maske_JPG, Partnerformate_JPG, true, Steuerelement::Label_JPG, Steuerelement::Label_JPGZahl},
        {Maske_RAW, Partnerformate_RAW, false, Steuerelement::Label_RAW, Steuerelement::Label_RAWZahl},
    };
    return Arten[static_cast<std::size_t>(seite)];
}

std::string Partnermaske(std::span<const Partnerformat> formate)
{
    std::string maske;
    for (const Partnerformat& format : formate) {
        if (!maske.empty())
            maske.push_back(';');
        maske.append("*.").append(format.endung);
    }
    return maske;
}

DirectoryIdentity Namen_Suchen(std::string_view verzeichnis, std::string_view maske, bool filter, StringList& namen,
                               StringList* nur_partner, std::string_view partnermaske, ListingFacts* gesehen)
{
    const std::size_t vorher = namen.Count();
    const std::size_t partner_vorher = nur_partner != nullptr ? nur_partner->Count() : 0;
    const MaskList partnermasken(partnermaske);
    const DirectoryIdentity kennung = ListDirectory(verzeichnis, MaskList(maske), namen,
                                                    partnermasken.Empty() ? nullptr : &partnermasken, nur_partner,
                                                    gesehen);
    // A hidden file such as ".heic" or "._IMG_1.ORF" names no picture.
    if (nur_partner != nullptr)
        nur_partner->KeepIf(partner_vorher, [](std::string_view name) {
            std::string_view basisname;
            return Basisname(name, basisname) && !basisname.empty();
        });
    // The filter reads the whole path: a digit before a period in the
    // directory lets every name through. A name's first character follows
    // the '/' of the path, so a period there never counts.
    if (!filter || Hat_Ziffer_Vor_Punkt(Praefix_Von(verzeichnis)))
        return kennung;
    namen.KeepIf(vorher, [&](std::string_view name) {
        if (Hat_Ziffer_Vor_Punkt(name))
            return true;
        if (nur_partner != nullptr)
            nur_partner->Add(name);
        return false;
    });
    return kennung;
}

Dateiseite::Dateiseite(Seite seite) : seite_(seite) {}

void Dateiseite::Verzeichnis_Setzen(std::string_view verzeichnis)
{
    verzeichnis_.Pfad_Setzen(verzeichnis);
}

bool Dateiseite::Filter_Wirkt(bool ziffernfilter) const
{
    return Merkmale_Von(seite_).ziffernfilter && ziffernfilter;
}

void Dateiseite::Auflisten(bool ziffernfilter)
{
    // The names are read where they lie, in the listing they were built from.
    namen_.Liste_Behalten(dateien_);
    namen_nur_partner_.Liste_Behalten(nur_partner_);
    dateien_.Clear();
    nur_partner_.Clear();
    const Seitenmerkmale& merkmale = Merkmale_Von(seite_);
    static const std::string partnermasken[] = {Partnermaske(Merkmale_Von(Seite::JPG).partnerformate),
                                                Partnermaske(Merkmale_Von(Seite::RAW).partnerformate)};
    auflistung_.verzeichnis = verzeichnis_.pfad;
    auflistung_.ziffernfilter = Filter_Wirkt(ziffernfilter);
    clock_gettime(CLOCK_REALTIME, &verzeichnis_.gelesen_ab);
    verzeichnis_.kennung =
        Namen_Suchen(verzeichnis_.pfad, merkmale.maske, auflistung_.ziffernfilter, dateien_, &nur_partner_,
                     partnermasken[static_cast<std::size_t>(seite_)], &auflistung_.gesehen);
    zahl_ = static_cast<std::int32_t>(dateien_.Count());
    zuordnung_veraltet_ = true;
}

// The check costs an open and two stats, whatever the size of the
// directory; listing a million files holds the window still for a quarter
// of a second or more, once a second while the list is shown.
bool Dateiseite::Auflisten_Falls_Veraendert(bool ziffernfilter, const DirectoryIdentity* loeschliste)
{
    PollFacts jetzt;
    jetzt.same_request =
        auflistung_.verzeichnis == verzeichnis_.pfad && auflistung_.ziffernfilter == Filter_Wirkt(ziffernfilter);
    jetzt.also_same_as = loeschliste;
    jetzt.clock = ReadListingClock();
    jetzt.now = DirectoryStateAt(verzeichnis_.pfad);
    if (MayReuseListing(auflistung_.gesehen, jetzt)) {
        CountReusedListing();
        return false;
    }
    Auflisten(ziffernfilter);
    return true;
}

void Dateiseite::Namen_Bilden()
{
    const NameKeyMaker key_maker;
    // Fills eintraege_ in the same step, which is why the flag can be cleared below.
    namen_.Aufbauen(dateien_, key_maker, &eintraege_);
    namen_nur_partner_.Aufbauen(nur_partner_, key_maker);
    zuordnung_veraltet_ = false;
}

const std::vector<std::uint32_t>& Dateiseite::Eintraege()
{
    if (zuordnung_veraltet_ || eintraege_.size() != dateien_.Count()) {
        namen_.Zuordnen(dateien_, eintraege_);
        zuordnung_veraltet_ = false;
    }
    return eintraege_;
}

bool Dateiseite::Hat_Partner(std::string_view basisname) const
{
    return namen_.Hat_Partner(basisname) ||
           (namen_nur_partner_.Count() > 0 && namen_nur_partner_.Hat_Partner(basisname));
}
