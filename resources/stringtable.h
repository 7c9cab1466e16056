// The string table: every numbered text of the system (messages, option names, captions,
// field labels). A text is found by its id; an unknown id gives an empty text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::string_view loadString(int id);
bool hasString(int id);
std::vector<int> stringIds();

// The text of a message box: the first text cut at MESSAGE_FIRST_TEXT_LIMIT characters, then
// the second text whole (secondId 0: none). The windows' boxes and the headless hooks both
// build their texts here.
constexpr std::size_t MESSAGE_FIRST_TEXT_LIMIT = 253;
std::string messageText(int stringId, int secondId = 0);
