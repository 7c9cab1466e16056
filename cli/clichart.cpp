#include "cli/clichart.h"

#include <cstdio>
#include <vector>

#include "engine/calculation.h"
#include "schedule/chart.h"

namespace {

constexpr double WIDTH = 800, HEIGHT = 480;
constexpr ChartFrame FRAME {96, 56, 680, 360};
constexpr const char* BALANCE_COLOUR = "#1f4e9c";
constexpr const char* PLAN_COLOUR = "#808080";
constexpr const char* INTEREST_COLOUR = "#b03020";

std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// Text for an SVG element: the five characters XML gives meaning escaped, bytes that cannot
// stand in XML (controls) left out.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80)
                out += c;
        }
    }
    return out;
}

void polyline(std::string& svg, const ChartModel& m, const std::vector<BalancePoint>& line, bool interest,
              const char* colour, const char* dash)
{
    svg += "<polyline fill=\"none\" stroke=\"";
    svg += colour;
    svg += "\" stroke-width=\"2\"";
    if (dash)
        svg += std::string(" stroke-dasharray=\"") + dash + "\"";
    svg += " points=\"";
    for (const BalancePoint& p : line) {
        svg += number(FRAME.x(m, p.date)) + "," + number(FRAME.y(m, interest ? p.cumulativeInterest : p.balance));
        svg += ' ';
    }
    svg += "\"/>\n";
}

void legendItem(std::string& svg, double x, const std::string& label, const char* colour, const char* dash)
{
    svg += "<line x1=\"" + number(x) + "\" y1=\"28\" x2=\"" + number(x + 28) + "\" y2=\"28\" stroke=\"" + colour +
           "\" stroke-width=\"2\"" + (dash ? std::string(" stroke-dasharray=\"") + dash + "\"" : std::string()) +
           "/>\n";
    svg += "<text x=\"" + number(x + 34) + "\" y=\"32\">" + escaped(label) + "</text>\n";
}

}  // namespace

std::string chartSvg(const Calculation& calc)
{
    const ChartModel m = buildChartModel(calc);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(WIDTH) + "\" height=\"" + number(HEIGHT) +
           "\" viewBox=\"0 0 " + number(WIDTH) + " " + number(HEIGHT) +
           "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    const std::string title(calc.state.title);
    if (!title.empty())
        svg += "<title>" + escaped(title) + "</title>\n";
    if (m.balance.empty()) {
        svg += "<text x=\"400\" y=\"240\" text-anchor=\"middle\">No schedule</text>\n</svg>\n";
        return svg;
    }

    // The grid and the money axis.
    for (const ChartTick& t : m.moneyTicks) {
        const std::string y = number(FRAME.y(m, t.at));
        svg += "<line x1=\"" + number(FRAME.left) + "\" y1=\"" + y + "\" x2=\"" + number(FRAME.left + FRAME.width) +
               "\" y2=\"" + y + "\" stroke=\"" + (t.at == 0 ? "#000000" : "#dddddd") + "\"/>\n";
        svg += "<text x=\"" + number(FRAME.left - 6) + "\" y=\"" + number(FRAME.y(m, t.at) + 4) +
               "\" text-anchor=\"end\">" + escaped(t.label) + "</text>\n";
    }
    // The dated axis.
    const std::string bottom = number(FRAME.top + FRAME.height);
    for (const ChartTick& t : m.dateTicks) {
        const std::string x = number(FRAME.x(m, static_cast<DayNumber>(t.at)));
        svg += "<line x1=\"" + x + "\" y1=\"" + bottom + "\" x2=\"" + x + "\" y2=\"" +
               number(FRAME.top + FRAME.height + 5) + "\" stroke=\"#000000\"/>\n";
        svg += "<text x=\"" + x + "\" y=\"" + number(FRAME.top + FRAME.height + 20) + "\" text-anchor=\"middle\">" +
               escaped(t.label) + "</text>\n";
    }
    svg += "<rect x=\"" + number(FRAME.left) + "\" y=\"" + number(FRAME.top) + "\" width=\"" + number(FRAME.width) +
           "\" height=\"" + number(FRAME.height) + "\" fill=\"none\" stroke=\"#000000\"/>\n";

    if (!m.plan.empty())
        polyline(svg, m, m.plan, false, PLAN_COLOUR, "6,4");
    polyline(svg, m, m.balance, true, INTEREST_COLOUR, nullptr);
    polyline(svg, m, m.balance, false, BALANCE_COLOUR, nullptr);

    double x = FRAME.left;
    legendItem(svg, x, chartBalanceLabel(m), BALANCE_COLOUR, nullptr);
    x += 250;
    if (!m.plan.empty()) {
        legendItem(svg, x, chartPlanLabel(m), PLAN_COLOUR, "6,4");
        x += 250;
    }
    legendItem(svg, x, chartInterestLabel(m), INTEREST_COLOUR, nullptr);
    svg += "</svg>\n";
    return svg;
}
