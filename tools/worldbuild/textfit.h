// Whether a line fits where the game shows it: in a bubble's text window
// (bubble font), in the menu bar (menu font, columns of two) or in the
// status line of the menu area (menu font, the screen's width). The widths
// are the game's own, from the bubble and menu code and the fonts the
// builder draws.
#pragma once

#include <string>
#include <vector>

enum class WbShown {
    Bubble, // one line of a bubble; a leading "*" marks a line to choose and is not drawn
    Menu,   // the entries of one menu of the menu bar
    Status, // a line of the status line, centred in the menu area
};

const char *wbShownName(WbShown where);

// The pixels a line takes where it is shown.
int wbLineWidth(WbShown where, const std::string &line);
// The pixels the place a line is shown in offers.
int wbShownWidth(WbShown where);
// The width of the menu bar the entries make, its first column's margin
// included.
int wbMenuWidth(const std::vector<std::string> &entries);

// "" when the line fits (Bubble, Status) or the entries fit as one menu
// (Menu); else what is wrong, for a message.
std::string wbLineMisfit(WbShown where, const std::string &line);
std::string wbMenuMisfit(const std::vector<std::string> &entries);
