// Where the layer meets Qt directly: the widget behind a window, pictures and icons as
// resources, and the handles tests use to drive menus and grab a window's picture.
#pragma once

#include "platform/types.h"

#include <QFont>
#include <QImage>
#include <string>

class QAction;
class QMenu;
class QWidget;

QWidget* widgetOf(HWND hwnd);
HWND windowOf(const QWidget* widget);   // the nearest window of the layer at or above the widget

// Bitmaps ("BALL1", "SE_INTRO") and icons ("NS") by name, for LoadBitmap, LoadIcon and
// SS_ICON statics. Names compare without regard to case.
void registerBitmap(const std::string& name, const QImage& image);
void registerIcon(const std::string& name, const QImage& image);

// The fixed font mapping: a face name of the templates and LOGFONTs ("Helv", "System",
// "Courier") and a size in points becomes the installed font the layer uses.
QFont mappedFont(const std::string& faceName, int pointSize, bool bold = false);

// The picture of a window and its children as a person would see it.
QImage grabWindowImage(HWND hwnd);

// The Qt objects of a menu: the action of a command and the popup widget of a (sub)menu.
QAction* menuItemAction(HMENU menu, UINT id);
QMenu* popupMenuWidget(HMENU menu);
