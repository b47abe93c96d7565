#pragma once

#include "Fensteroperationen.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Keeps the last caption, enabled and visible state of every control and
// every message box, so a test can read the window as the user would see it.
class RecordingWindow : public Fensteroperationen {
public:
    struct Box {
        std::string title;
        std::string text;
    };

    std::map<Steuerelement, std::string> caption;
    std::map<Steuerelement, bool> enabled;
    std::map<Steuerelement, bool> visible;
    std::vector<Box> boxes;
    // Runs while a box is "open", as a timer tick or the user would.
    std::function<void(const Box&)> while_box_open;

    void Beschriftung_Setzen(Steuerelement element, std::string_view text) override
    {
        caption[element] = std::string(text);
    }
    void Aktiviert_Setzen(Steuerelement element, bool on) override { enabled[element] = on; }
    void Sichtbar_Setzen(Steuerelement element, bool on) override { visible[element] = on; }
    void Meldung_Zeigen(std::string_view title, std::string_view text) override
    {
        boxes.push_back(Box{std::string(title), std::string(text)});
        if (while_box_open)
            while_box_open(boxes.back());
    }

    std::string Caption(Steuerelement element) const
    {
        const auto it = caption.find(element);
        return it == caption.end() ? std::string() : it->second;
    }
    bool Enabled(Steuerelement element) const
    {
        const auto it = enabled.find(element);
        return it != enabled.end() && it->second;
    }
};
