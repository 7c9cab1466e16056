#include "uiservices/helpcontexts.h"

#include "engine/calcstate.h"

#include <algorithm>
#include <cctype>

namespace {

struct MenuContext {
    int command;
    uint32_t context;
};

constexpr MenuContext MENU_CONTEXTS[] = {
    {901, 1209},  {902, 1201},  {903, 1202},  {904, 1203},  {905, 1212},
    {906, 1213},  {907, 1210},  {908, 1211},  {909, 1214},  {910, 1220},
    {917, 1222},  {918, 1206},  {1001, 1301}, {1002, 1307}, {1003, 1308},
    {1102, 1405}, {1104, 1402}, {2050, 1501}, {2100, 1502}, {2200, 1503},
    {1004, 1309},
    {1106, 1406},
};

struct ControlContext {
    const char* dialog;
    int control;
    uint32_t loan;     // loans and annuities
    uint32_t savings;  // savings and investments
};

constexpr ControlContext CONTROL_CONTEXTS[] = {
    {"SUMWISE", 101, 2107, 2103},  {"SUMWISE", 102, 2109, 2109},  {"SUMWISE", 103, 2106, 2105},
    {"SUMWISE", 104, 2131, 2132},  {"SUMWISE", 105, 2111, 2111},  {"SUMWISE", 107, 2104, 2102},
    {"SUMWISE", 108, 2115, 2113},  {"SUMWISE", 109, 2117, 2116},  {"SUMWISE", 110, 2112, 2114},
    {"SUMWISE", 111, 2118, 2118},  {"SUMWISE", 113, 2101, 2101},  {"SUMWISE", 114, 2108, 2110},
    {"SUMWISE", 115, 1402, 1402},  {"SUMWISE", 120, 1612, 1612},  {"SUMWISE", 126, 1612, 1612},
    {"SUMWISE", 204, 2226, 2226},
    {"AMORT", 156, 2219, 2219},    {"AMORT", 157, 2220, 2220},    {"AMORT", 158, 2221, 2221},
    {"AMORT", 159, 2222, 2222},
    {"OPTIONS", 303, 2145, 2145},  {"OPTIONS", 304, 2144, 2144},  {"OPTIONS", 314, 2144, 2144},
    {"OPTIONS", 315, 2144, 2144},  {"OPTIONS", 308, 2142, 2142},  {"OPTIONS", 309, 2143, 2143},
    {"OPTIONS", 305, 1612, 1612},  {"OPTIONS", 307, 1612, 1612},  {"OPTIONS", 313, 1612, 1612},
    {"OPTIONS", 320, 1612, 1612},  {"OPTIONS", 500, 1612, 1612},
    {"NEGATIVE", 410, 2216, 2216}, {"NEGATIVE", 411, 2217, 2217}, {"NEGATIVE", 412, 2218, 2218},
    {"NEGATIVE", 413, 2218, 2218}, {"NEGATIVE", 414, 2218, 2218}, {"NEGATIVE", 415, 2218, 2218},
    {"NEGATIVE", 416, 2218, 2218}, {"NEGATIVE", 417, 2215, 2215}, {"NEGATIVE", 418, 2215, 2215},
    {"CHART", 260, 2155, 2155},    {"CHART", 261, 2156, 2156},    {"CHART", 262, 2157, 2157},
    {"CHART", 263, 2158, 2158},
    {"EXTRAS", 541, 2151, 2151},   {"EXTRAS", 543, 2151, 2151},   {"EXTRAS", 546, 2152, 2152},
    {"EXTRAS", 548, 2152, 2152},   {"EXTRAS", 550, 2152, 2152},   {"EXTRAS", 551, 2153, 2153},
    {"EXTRAS", 552, 2153, 2153},   {"EXTRAS", 553, 2153, 2153},   {"EXTRAS", 554, 2150, 2150},
    {"EXTRAS", 555, 2150, 2150},   {"EXTRAS", 556, 2150, 2150},
};

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

uint32_t menuHelpContext(int command)
{
    for (const MenuContext& row : MENU_CONTEXTS)
        if (row.command == command)
            return row.context;
    return IDH_GENERAL;
}

uint32_t controlHelpContext(std::string_view dialogTemplate, int controlId, int kind)
{
    for (const ControlContext& row : CONTROL_CONTEXTS)
        if (row.control == controlId && sameName(row.dialog, dialogTemplate))
            return kind == KIND_LOAN_ANNUITY ? row.loan : row.savings;
    return IDH_GENERAL;
}
