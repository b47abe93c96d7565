#pragma once

#include "Fensteroperationen.h"
#include "Systemdienste.h"

#include <string>
#include <string_view>

// A window that shows nothing, for the engine without a display; it keeps
// the text of the last message box, which says how a pass went.
class NullWindow : public Fensteroperationen {
public:
    void Beschriftung_Setzen(Steuerelement, std::string_view) override {}
    void Aktiviert_Setzen(Steuerelement, bool) override {}
    void Sichtbar_Setzen(Steuerelement, bool) override {}
    void Meldung_Zeigen(std::string_view, std::string_view text) override { last_message = text; }
    std::string last_message;
};

// Services under which a deletion pass removes nothing.
inline Systemdienste NoDeletion()
{
    return Systemdienste{[](int, const std::string&) { return false; }, [] {}};
}
