// The desktop's colours in tests: the palette the desktop gives (a dark scheme), taken at once
// as a change of the desktop's colours is; nullopt goes back to the desktop's own.
#pragma once

#include <QPalette>

#include <optional>

void setDesktopPaletteForTesting(std::optional<QPalette> palette);
