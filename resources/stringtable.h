// The string table: every numbered text of the system (messages, option names, captions,
// field labels). A text is found by its id; an unknown id gives an empty text.
#pragma once

#include <string_view>
#include <vector>

std::string_view loadString(int id);
bool hasString(int id);
std::vector<int> stringIds();
