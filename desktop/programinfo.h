// What "nsumwisese --version" and "nsumwisese --help" print. Both are answered before any
// window or display is opened, so they work in a terminal without a desktop.
//
// The help names the files the program uses, as they are for this program and environment:
//
//     Files:
//       help      /usr/share/nsumwise/nsse.hlp
//       defaults  NS000100.cfg, read from the first of:
//                   the current directory
//                   /home/ann/.config/nsumwise
//                   /etc/xdg/nsumwise
//                 and written by Save as Defaults to /home/ann/.config/nsumwise
//
// A help file that is not there is marked "(missing)".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/places.h"

// "nsumwisese (Norvale Sumwise Special Edition) 1.0.0" and a line break.
std::string windowProgramVersionText();

std::string windowProgramHelpText(const std::filesystem::path& helpFile, const ConfigPlaces& places);

// What the program says when it finds no display to open its window on (the DISPLAY and
// WAYLAND_DISPLAY it was given, empty when unset): the window needs one, and nsumwise-cli does
// the same calculations without.
std::string noDisplayText(const std::string& display, const std::string& waylandDisplay);

// The program's own options, when the arguments (after the program's name) are exactly one of
// them; other command lines are the window program's.
enum class InfoRequest { NONE, VERSION, HELP };
InfoRequest infoRequest(const std::vector<std::string>& args);
