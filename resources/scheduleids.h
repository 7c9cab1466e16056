// Control ids of the schedule view "AMORT", the assumptions panel "ASSUMPTIONS" and the
// Subtotal Settings dialog "SUBTOTAL": declared once, for the templates, the windows and the
// Qt-free texts the assumptions panel shows.
#pragma once

// Controls of the schedule view.
constexpr int AMORT_TITLE_EDIT = 156;
constexpr int AMORT_ASSUMPTIONS = 157;
constexpr int AMORT_CALCULATOR = 158;
constexpr int AMORT_PRINT = 159;
constexpr int AMORT_NUMBER_CAPTION = 160;
constexpr int AMORT_TITLE_LABEL = 161;
constexpr int AMORT_DATE_CAPTION = 162;
constexpr int AMORT_PAYMENT_CAPTION = 165;   // "Payment" or "Deposit"
constexpr int AMORT_LIST = 166;
constexpr int AMORT_INTEREST_CAPTION = 169;
constexpr int AMORT_RATE_CAPTION1 = 171;
constexpr int AMORT_RATE_CAPTION2 = 172;
constexpr int AMORT_PRINCIPAL_CAPTION1 = 173; // empty or "Deposit"
constexpr int AMORT_PRINCIPAL_CAPTION2 = 174; // "Principal" or "+ Interest"
constexpr int AMORT_BALANCE_CAPTION = 177;
constexpr int AMORT_INTEREST_AMOUNT_CAPTION = 178;
constexpr int AMORT_PAYMENT_AMOUNT_CAPTION = 179;

// Controls of the chart view: the picture, drawn by the view's own window class, and its
// buttons.
constexpr int CHART_PICTURE = 260;
constexpr int CHART_SCHEDULE = 261;
constexpr int CHART_CALCULATOR = 262;
constexpr int CHART_PRINT = 263;
constexpr const char* CHART_PICTURE_CLASS = "NSChart";

// Controls of the Subtotal Settings dialog.
constexpr int SUBTOTAL_CANCEL = 250;
constexpr int SUBTOTAL_OK = 251;
constexpr int SUBTOTAL_FREQUENCY = 252;
constexpr int SUBTOTAL_END_DATE = 253;
constexpr int SUBTOTAL_FREQUENCY_GROUP = 254;
constexpr int SUBTOTAL_BASE_GROUP = 255;
constexpr int SUBTOTAL_CALENDAR = 256;
constexpr int SUBTOTAL_FISCAL = 257;
constexpr int SUBTOTAL_END_DATE_LABEL = 258;

// Controls of the assumptions panel: the labels that follow the kind and the values.
constexpr int ASSUME_PERIODS_LABEL = 180;
constexpr int ASSUME_PRINCIPAL_LABEL = 208;
constexpr int ASSUME_PAYMENT_LABEL = 209;
constexpr int ASSUME_BALLOON_LABEL = 210;
constexpr int ASSUME_FREQUENCY_LABEL = 234;
constexpr int ASSUME_MODE_LABEL = 237;
constexpr int ASSUME_START_DATE = 134;
constexpr int ASSUME_PERIODS = 135;
constexpr int ASSUME_RATE = 136;
constexpr int ASSUME_PRINCIPAL = 137;
constexpr int ASSUME_PAYMENT = 138;
constexpr int ASSUME_BALLOON = 139;
constexpr int ASSUME_MODE = 148;
constexpr int ASSUME_END_DATE = 150;
constexpr int ASSUME_FREQUENCY = 151;
constexpr int ASSUME_COMPOUNDING = 152;
constexpr int ASSUME_DAY_COUNT = 153;
// The lines of extra payments or deposits below the others, shown only when there are extras:
// two rows of label and value pairs and the comparison with the plan across the panel.
constexpr int ASSUME_EXTRA_LABEL = 190;
constexpr int ASSUME_EXTRA = 191;
constexpr int ASSUME_EXTRA_FROM_LABEL = 192;
constexpr int ASSUME_EXTRA_FROM = 193;
constexpr int ASSUME_ONE_TIME_LABEL = 194;
constexpr int ASSUME_ONE_TIME = 195;
constexpr int ASSUME_ONE_TIME_TOTAL_LABEL = 196;
constexpr int ASSUME_ONE_TIME_TOTAL = 197;
constexpr int ASSUME_EXTRAS_COMPARISON = 198;
// Dialog units each line of extras adds to the panel's height.
constexpr int ASSUME_LINE_HEIGHT = 8;

