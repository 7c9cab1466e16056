#include "exchange/printlayout.h"

#include <cstdio>

bool layoutPrintPages(int lineHeight, int charWidth, int printableWidth, int printableHeight,
                      int entryCount, PrintLayout* layout)
{
    if (lineHeight <= 0 || charWidth <= 0 || entryCount < 0)
        return false;
    PrintLayout l;
    l.lineHeight = lineHeight;
    l.charWidth = charWidth;
    l.leftMargin = 4 * charWidth;
    l.charsPerLine = printableWidth / charWidth;
    l.linesPerPage = printableHeight / lineHeight;
    if (l.linesPerPage < PRINT_MINIMUM_LINES)
        return false;
    const int L = l.linesPerPage;
    l.pageCount = (17 + entryCount + L - 11) / (L - 10);
    *layout = l;
    return true;
}

std::string printPageNumber(int page)
{
    char text[16];
    std::snprintf(text, sizeof text, "-%d-", page);
    return text;
}

int printPageNumberColumn(const PrintLayout& layout, int page)
{
    const int column = (layout.charsPerLine - static_cast<int>(printPageNumber(page).size())) / 2;
    return column > 0 ? column : 0;
}
