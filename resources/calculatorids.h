// Control ids of the calculator panel "SUMWISE", the Options dialog "OPTIONS" and the Display
// Negative Numbers dialog "NEGATIVE": declared once, for the templates, the windows and the
// Qt-free core (the engine's table of the five variables ties its field and button ids to
// these).
#pragma once

// Controls of the calculator panel.
constexpr int CALC_PAYMENT_BUTTON = 101;
constexpr int CALC_RATE_BUTTON = 102;
constexpr int CALC_PRINCIPAL_BUTTON = 103;
constexpr int CALC_PERIODS_EDIT = 104;
constexpr int CALC_RATE_EDIT = 105;
constexpr int CALC_BALLOON_BUTTON = 107;
constexpr int CALC_PRINCIPAL_EDIT = 108;
constexpr int CALC_PAYMENT_EDIT = 109;
constexpr int CALC_BALLOON_EDIT = 110;
constexpr int CALC_START_DATE = 111;
constexpr int CALC_MODE_BUTTON = 113;
constexpr int CALC_PERIODS_BUTTON = 114;
constexpr int CALC_CLEAR = 115;
constexpr int CALC_PAYMENT_HEADER = 117;
constexpr int CALC_PAYMENT_FREQUENCY = 118;
constexpr int CALC_PAYMENT_TIMING = 119;
constexpr int CALC_ICON = 120;
constexpr int CALC_INTEREST_HEADER = 121;
constexpr int CALC_COMPOUNDING = 122;
constexpr int CALC_DAY_COUNT = 125;
constexpr int CALC_OPTIONS = 126;
constexpr int CALC_SCHEDULE = 204;
constexpr int CALC_START_DATE_LABEL = 244;

// Controls of the Options dialog.
constexpr int OPT_PAYMENT_HEADER = 301;
constexpr int OPT_INTEREST_HEADER = 302;
constexpr int OPT_PAYMENT_FREQUENCY = 303;
constexpr int OPT_COMPOUNDING = 304;
constexpr int OPT_OK = 305;
constexpr int OPT_ICON = 306;
constexpr int OPT_MODE_GROUP = 307;
constexpr int OPT_ADVANCE = 308;
constexpr int OPT_ARREARS = 309;
constexpr int OPT_DAYS_GROUP = 313;
constexpr int OPT_30_360 = 314;
constexpr int OPT_ACTUAL = 315;
constexpr int OPT_ADVANCE_TEXT = 316;
constexpr int OPT_ARREARS_TEXT = 319;
constexpr int OPT_SAVE_DEFAULTS = 320;
constexpr int OPT_CANCEL = 500;

// Controls of the Display Negative Numbers dialog.
constexpr int NEG_RED = 410;
constexpr int NEG_BRACKETS = 411;
constexpr int NEG_SIGN_DISPLAY = 412;
constexpr int NEG_SIGN_SUPPRESS = 413;
constexpr int NEG_BEFORE_DOLLAR = 414;
constexpr int NEG_BEFORE_NUMBER = 415;
constexpr int NEG_AFTER_NUMBER = 416;
constexpr int NEG_OK = 417;
constexpr int NEG_CANCEL = 418;
constexpr int NEG_NUMBERS_GROUP = 419;
constexpr int NEG_MINUS_GROUP = 420;
constexpr int NEG_SHOWN_GROUP = 421;
constexpr int NEG_POSITION_GROUP = 422;
