// The platform layer in one include: windows and the queue, dialogs, the file dialogs, menus,
// message boxes, drawing, the system services, instances and libraries. Window and dialog
// procedures include this.
#pragma once

#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialogtemplate.h"
#include "platform/drawing/gdi.h"
#include "platform/windows/menu.h"
#include "platform/dialogs/messagebox.h"
#include "platform/messages.h"
#include "platform/system/module.h"
#include "platform/printing/printer.h"
#include "platform/system/system.h"
#include "platform/types.h"
#include "platform/windows/window.h"
