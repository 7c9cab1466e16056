#include "resources/menus.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr MenuTemplateItem SEHALVARD_NS[] = {
    {0, 0, "&File", true, false},
    {1, IDM_NEW, "&New...", false, false},
    {1, IDM_OPEN, "&Open...", false, false},
    {1, 0, nullptr, false, false},
    {1, IDM_SAVE, "&Save", false, true},
    {1, IDM_SAVE_AS, "Save &As...", false, true},
    {1, 0, nullptr, false, false},
    {1, 0, "&Export Schedule", true, false},
    {2, IDM_EXPORT_FILE, "To &File...", false, false},
    {2, IDM_EXPORT_CLIPBOARD, "To &Clipboard", false, false},
    {2, 0, nullptr, false, false},
    {2, IDM_EXPORT_WRITE, "To MS &Write and Start", false, false},
    {2, IDM_EXPORT_WORD, "To MS W&ord and Start", false, false},
    {1, 0, nullptr, false, false},
    {1, IDM_DDE_TRANSMIT, "&DDE Transmit", false, true},
    {1, 0, nullptr, false, false},
    {1, IDM_PRINT_SCHEDULE, "&Print Schedule", false, true},
    {1, IDM_PRINT_SETUP, "Pr&int Setup...", false, false},
    {1, 0, nullptr, false, false},
    {1, IDM_EXIT, "E&xit", false, false},
    {0, 0, "&Edit", true, false},
    {1, IDM_SUBTOTAL_SETTING, "&Subtotal Setting...", false, false},
    {1, 0, nullptr, false, false},
    {1, IDM_CLEAR_CALCULATOR, "&Clear Calculator", false, false},
    {0, 0, "&View", true, false},
    {1, IDM_VIEW_SCHEDULE, "&Schedule", false, true},
    {1, IDM_VIEW_CALCULATOR, "&Calculator", false, true},
    {1, 0, nullptr, false, false},
    {1, IDM_NEGATIVE_NUMBERS, "&Negative Numbers...", false, false},
    {0, 0, "&Help", true, false},
    {1, IDM_HELP_CONTENTS, "&Contents", false, false},
    {1, IDM_HELP_ON_HELP, "&How to Use Help", false, false},
    {1, 0, nullptr, false, false},
    {1, IDM_ABOUT, "&About Norvale Sumwise", false, false},
};

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::span<const MenuTemplateItem> findMenuTemplate(std::string_view name)
{
    if (sameName(name, "SEHALVARD_NS"))
        return SEHALVARD_NS;
    return {};
}
