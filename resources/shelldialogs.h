// The shell's dialogs as data: the COMPUTING dialog "COMPDLG" shown while a calculation runs,
// the About box "ABOUT" and the Credits box "CREDITS" it opens. Places and sizes are in dialog
// units of the 8-point "Helv" font.
#pragma once

#include "platform/dialogs/dialogtemplate.h"

// COMPDLG
constexpr int COMP_CANCEL = 241;
constexpr int COMP_TEXT = 242;
constexpr int COMP_BALL = 243;   // hidden; marks where the ball is drawn

// ABOUT
constexpr int ABOUT_OK = 127;
constexpr int ABOUT_NOTICE_2 = 128;
constexpr int ABOUT_NOTICE_1 = 129;
constexpr int ABOUT_PRODUCT = 130;
constexpr int ABOUT_ICON = 131;
constexpr int ABOUT_PROFESSIONAL = 144;
constexpr int ABOUT_EDITION = 145;
constexpr int ABOUT_CREDITS = 149;

// CREDITS
constexpr int CREDITS_BALL = 220;
constexpr int CREDITS_OK = 227;

const DialogTemplate& computingDialogTemplate();
const DialogTemplate& aboutDialogTemplate();
const DialogTemplate& creditsDialogTemplate();

// Registers the three templates with the platform (once; later calls do nothing).
void registerShellDialogTemplates();
