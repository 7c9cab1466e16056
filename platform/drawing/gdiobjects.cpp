// Pens, brushes, fonts, bitmaps and icons, the system colours, and the fixed font mapping that
// makes dialog units the same on every machine.
#include "platform/drawing/gdiobjects.h"
#include "platform/windows/internal.h"
#include "platform/printing/printer.h"
#include "platform/windows/qtinterop.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>

#include <QPalette>

#include <array>
#include <cmath>
#include <cstring>
#include <map>

using namespace platform_internal;

namespace {

struct ResourceImages {
    std::map<std::string, QImage> bitmaps;   // by upper-case name
    std::map<std::string, QImage> icons;
};

ResourceImages& images()
{
    static ResourceImages r;
    return r;
}

// The system colours by COLOR_ index: the classic light ones until the desktop's are taken.
std::array<COLORREF, 32>& systemColours()
{
    static std::array<COLORREF, 32> colours = [] {
        std::array<COLORREF, 32> c{};
        c[COLOR_WINDOW] = c[COLOR_HIGHLIGHTTEXT] = c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
        c[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
        c[COLOR_BTNFACE] = RGB(192, 192, 192);
        c[COLOR_BTNSHADOW] = c[COLOR_GRAYTEXT] = RGB(128, 128, 128);
        return c;
    }();
    return colours;
}

// The brushes of (HBRUSH)(COLOR_* + 1), made when first used.
std::map<std::intptr_t, GdiObject*>& systemBrushes()
{
    static std::map<std::intptr_t, GdiObject*> brushes;
    return brushes;
}

GdiObject* stockObject(int index)
{
    static std::map<int, GdiObject*> stock;
    auto found = stock.find(index);
    if (found != stock.end())
        return found->second;
    auto* object = new GdiObject;
    object->stock = true;
    switch (index) {
    case WHITE_BRUSH: object->type = GdiObject::Brush; object->color = QColor(255, 255, 255); break;
    case LTGRAY_BRUSH: object->type = GdiObject::Brush; object->color = QColor(192, 192, 192); break;
    case GRAY_BRUSH: object->type = GdiObject::Brush; object->color = QColor(128, 128, 128); break;
    case DKGRAY_BRUSH: object->type = GdiObject::Brush; object->color = QColor(64, 64, 64); break;
    case BLACK_BRUSH: object->type = GdiObject::Brush; object->color = QColor(0, 0, 0); break;
    case NULL_BRUSH: object->type = GdiObject::Brush; object->hollow = true; break;
    case WHITE_PEN: object->type = GdiObject::Pen; object->color = QColor(255, 255, 255); break;
    case BLACK_PEN: object->type = GdiObject::Pen; object->color = QColor(0, 0, 0); break;
    case NULL_PEN: object->type = GdiObject::Pen; object->penStyle = PS_NULL; break;
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        object->type = GdiObject::Font;
        object->font = mappedFont("Courier", 10);
        std::strcpy(object->logFont.lfFaceName, "Courier");
        object->logFont.lfPitchAndFamily = FIXED_PITCH;
        break;
    case DEVICE_DEFAULT_FONT:
        // Printers draw the report in a fixed-pitch face: 10 points, about 12 characters and
        // 6.35 lines an inch.
        object->type = GdiObject::Font;
        object->font = mappedFont("Courier", 10);
        object->points = 10;
        std::strcpy(object->logFont.lfFaceName, "Courier");
        object->logFont.lfPitchAndFamily = FIXED_PITCH;
        break;
    case ANSI_VAR_FONT:
        object->type = GdiObject::Font;
        object->font = mappedFont("Helv", 8);
        std::strcpy(object->logFont.lfFaceName, "Helv");
        break;
    default:   // SYSTEM_FONT and anything unknown
        object->type = GdiObject::Font;
        object->font = mappedFont("System", 10, true);
        std::strcpy(object->logFont.lfFaceName, "System");
        object->logFont.lfWeight = FW_BOLD;
        break;
    }
    if (object->type == GdiObject::Font)
        object->logFont.lfHeight = -object->font.pixelSize();
    stock[index] = object;
    return object;
}

int pixelSizeForPoints(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

} // namespace

namespace platform_internal {

QColor colorOf(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

COLORREF colorRefOf(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

QFont fontOf(HFONT font)
{
    if (!font || font->type != GdiObject::Font)
        return stockObject(SYSTEM_FONT)->font;
    return font->font;
}

HFONT makeFont(const QFont& font)
{
    auto* object = new GdiObject;
    object->type = GdiObject::Font;
    object->font = font;
    std::string family = font.family().toStdString();
    std::strncpy(object->logFont.lfFaceName, family.c_str(), sizeof object->logFont.lfFaceName - 1);
    object->logFont.lfHeight = -font.pixelSize();
    object->logFont.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    object->logFont.lfItalic = font.italic() ? 1 : 0;
    object->logFont.lfUnderline = font.underline() ? 1 : 0;
    return object;
}

HBRUSH resolveBrush(HBRUSH brush)
{
    auto value = reinterpret_cast<std::intptr_t>(brush);
    if (value > 0 && value <= 64) {
        auto& brushes = systemBrushes();
        auto found = brushes.find(value);
        if (found != brushes.end())
            return found->second;
        auto* object = new GdiObject;
        object->type = GdiObject::Brush;
        object->stock = true;
        object->color = colorOf(GetSysColor(static_cast<int>(value - 1)));
        brushes[value] = object;
        return object;
    }
    return brush;
}

void setSystemColours(const QPalette& palette)
{
    auto& colours = systemColours();
    colours.fill(RGB(0, 0, 0));
    auto set = [&](int index, QPalette::ColorGroup group, QPalette::ColorRole role) {
        colours[static_cast<size_t>(index)] = colorRefOf(palette.color(group, role));
    };
    set(COLOR_WINDOW, QPalette::Active, QPalette::Base);
    set(COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow);
    set(COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text);
    set(COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight);
    set(COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText);
    set(COLOR_BTNFACE, QPalette::Active, QPalette::Button);
    set(COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark);
    set(COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text);
    set(COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText);
    set(COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light);
    // The brushes of the system colours are the same handles with the new colours.
    for (auto& [value, brush] : systemBrushes())
        brush->color = colorOf(GetSysColor(static_cast<int>(value - 1)));
}

QImage* imageOfBitmap(HBITMAP bitmap)
{
    return bitmap && bitmap->type == GdiObject::Bitmap ? &bitmap->image : nullptr;
}

const QImage* registeredBitmap(const std::string& name)
{
    auto found = images().bitmaps.find(upper(name));
    return found == images().bitmaps.end() ? nullptr : &found->second;
}

const QImage* registeredIcon(const std::string& name)
{
    auto found = images().icons.find(upper(name));
    return found == images().icons.end() ? nullptr : &found->second;
}

GdiObject* stockGdiObject(int index) { return stockObject(index); }

QFont deviceFont(HFONT font, int dotsPerInch)
{
    QFont result = fontOf(font);
    if (dotsPerInch == 96 || !font || !font->stock || font->type != GdiObject::Font)
        return result;
    double points = font->points > 0 ? font->points : result.pixelSize() * 72.0 / 96.0;
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dotsPerInch / 72.0))));
    return result;
}

} // namespace platform_internal

QFont mappedFont(const std::string& faceName, int pointSize, bool bold)
{
    std::string face = upper(faceName);
    QFont font;
    bool fixed = face.find("COURIER") != std::string::npos || face.find("FIXED") != std::string::npos
        || face.find("MONO") != std::string::npos || face == "TERMINAL";
    font.setFamily(fixed ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, pixelSizeForPoints(pointSize > 0 ? pointSize : 8)));
    font.setBold(bold || face == "SYSTEM");
    font.setStyleStrategy(QFont::PreferMatch);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void registerBitmap(const std::string& name, const QImage& image)
{
    images().bitmaps[upper(name)] = image.convertToFormat(QImage::Format_RGB32);
}

void registerIcon(const std::string& name, const QImage& image)
{
    images().icons[upper(name)] = image.convertToFormat(QImage::Format_ARGB32);
}

DWORD GetSysColor(int colorIndex)
{
    const auto& colours = systemColours();
    return colorIndex >= 0 && static_cast<size_t>(colorIndex) < colours.size()
        ? colours[static_cast<size_t>(colorIndex)] : RGB(0, 0, 0);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* object = new GdiObject;
    object->type = GdiObject::Pen;
    object->penStyle = style;
    object->width = std::max(1, width);
    object->color = colorOf(color);
    return object;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* object = new GdiObject;
    object->type = GdiObject::Brush;
    object->color = colorOf(color);
    return object;
}

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return nullptr;
    std::string face(logFont->lfFaceName, strnlen(logFont->lfFaceName, sizeof logFont->lfFaceName));
    if (logFont->lfPitchAndFamily & FIXED_PITCH)
        face = "Courier";
    QFont font = mappedFont(face.empty() ? "Helv" : face, 8, logFont->lfWeight >= 600);
    font.setBold(logFont->lfWeight >= 600);
    if (logFont->lfHeight < 0) {
        font.setPixelSize(-logFont->lfHeight);
    } else if (logFont->lfHeight > 0) {
        // A positive height is the whole cell: scale the character height to fit it.
        QFont probe = font;
        probe.setPixelSize(100);
        double cell = QFontMetricsF(probe).height();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(logFont->lfHeight * 100.0 / cell))));
    }
    font.setItalic(logFont->lfItalic != 0);
    font.setUnderline(logFont->lfUnderline != 0);
    font.setStrikeOut(logFont->lfStrikeOut != 0);
    auto* object = new GdiObject;
    object->type = GdiObject::Font;
    object->font = font;
    object->logFont = *logFont;
    if (object->logFont.lfHeight == 0)
        object->logFont.lfHeight = -font.pixelSize();
    return object;
}

HBITMAP LoadBitmap(HINSTANCE, const char* name)
{
    const QImage* image = registeredBitmap(name ? name : "");
    if (!image)
        return nullptr;
    auto* object = new GdiObject;
    object->type = GdiObject::Bitmap;
    object->image = *image;
    return object;
}

HICON LoadIcon(HINSTANCE, const char* name)
{
    const QImage* image = registeredIcon(name ? name : "");
    if (!image)
        return nullptr;
    static QHash<QString, Icon*> loaded;
    QString key = QString::fromStdString(upper(name));
    if (!loaded.contains(key))
        loaded.insert(key, new Icon{*image});
    return loaded.value(key);
}

HGDIOBJ GetStockObject(int object) { return stockObject(object); }

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object || object->stock || reinterpret_cast<std::intptr_t>(object) <= 64)
        return FALSE;
    delete object;
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer)
{
    if (!object || reinterpret_cast<std::intptr_t>(object) <= 64)
        return 0;
    if (object->type == GdiObject::Font && size >= static_cast<int>(sizeof(LOGFONT))) {
        std::memcpy(buffer, &object->logFont, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    if (object->type == GdiObject::Bitmap && size >= static_cast<int>(sizeof(BITMAP))) {
        BITMAP bitmap;
        bitmap.bmWidth = object->image.width();
        bitmap.bmHeight = object->image.height();
        bitmap.bmWidthBytes = static_cast<int>(object->image.bytesPerLine());
        std::memcpy(buffer, &bitmap, sizeof(BITMAP));
        return sizeof(BITMAP);
    }
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ) { return TRUE; }
