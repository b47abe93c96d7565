#include "Dateiseite.h"

#include "MaskList.h"
#include "NameKey.h"

namespace {

// A period that is not the first character, with a digit right before it.
bool Hat_Ziffer_Vor_Punkt(std::string_view text)
{
    for (std::size_t i = text.find('.', 1); i != std::string_view::npos; i = text.find('.', i + 1))
        if (text[i - 1] >= '0' && text[i - 1] <= '9')
            return true;
    return false;
}

} // namespace

const Seitenart& Art_Von(Seite seite)
{
    static constexpr Seitenart Arten[] = {
        {Maske_JPG, true, Steuerelement::Label_JPG, Steuerelement::Label_JPGZahl},
        {Maske_RAW, false, Steuerelement::Label_RAW, Steuerelement::Label_RAWZahl},
    };
    return Arten[static_cast<std::size_t>(seite)];
}

std::string Praefix_Von(std::string_view verzeichnis)
{
    while (!verzeichnis.empty() && verzeichnis.back() == '/')
        verzeichnis.remove_suffix(1);
    std::string praefix(verzeichnis);
    praefix.push_back('/');
    return praefix;
}

DirectoryIdentity Namen_Suchen(std::string_view verzeichnis, std::string_view maske, bool filter, StringList& namen,
                               StringList* ohne_ziffer)
{
    const std::size_t vorher = namen.Count();
    const DirectoryIdentity kennung = ListDirectory(verzeichnis, MaskList(maske), namen);
    // The filter reads the whole path: a digit before a period in the
    // directory lets every name through. A name's first character follows
    // the '/' of the path, so a period there never counts.
    if (!filter || Hat_Ziffer_Vor_Punkt(Praefix_Von(verzeichnis)))
        return kennung;
    namen.KeepIf(vorher, [&](std::string_view name) {
        if (Hat_Ziffer_Vor_Punkt(name))
            return true;
        if (ohne_ziffer != nullptr)
            ohne_ziffer->Add(name);
        return false;
    });
    return kennung;
}

Dateiseite::Dateiseite(Seite art) : art_(art) {}

void Dateiseite::Verzeichnis_Setzen(std::string_view verzeichnis)
{
    praefix_ = Praefix_Von(verzeichnis);
    verzeichnis_ = praefix_.size() > 1 ? praefix_.substr(0, praefix_.size() - 1) : praefix_;
    if (verzeichnis.empty())
        verzeichnis_.clear();
}

void Dateiseite::Auflisten(bool ziffernfilter)
{
    dateien_.Clear();
    ohne_ziffer_.Clear();
    const Seitenart& art = Art_Von(art_);
    kennung_ = Namen_Suchen(verzeichnis_, art.maske, art.ziffernfilter && ziffernfilter, dateien_, &ohne_ziffer_);
    zahl_ = static_cast<std::int32_t>(dateien_.Count());
    zuordnung_veraltet_ = true;
}

void Dateiseite::Namen_Bilden()
{
    const NameKeyMaker key_maker;
    namen_.Aufbauen(dateien_, key_maker, &eintraege_);
    namen_ohne_ziffer_.Aufbauen(ohne_ziffer_, key_maker);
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
           (namen_ohne_ziffer_.Count() > 0 && namen_ohne_ziffer_.Hat_Partner(basisname));
}
