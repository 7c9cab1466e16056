// The platform layer in one include: windows and the queue, dialogs, menus, message boxes,
// drawing and the system services. Window and dialog procedures include this.
#pragma once

#include "platform/dialog.h"
#include "platform/dialogtemplate.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/types.h"
#include "platform/window.h"
