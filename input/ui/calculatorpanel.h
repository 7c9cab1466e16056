// The calculator panel "SUMWISE": the program's working surface inside the main window. It
// shows the start date and the five variables as edit fields, a button per variable that
// solves for it from the other four, the kind button (Loans and Annuities / Savings and
// Investments), the four options as texts a click cycles, and Clear, Schedule and Options.
//
// Every field is read and stored when the user leaves it: numbers through the expression
// evaluator and the field reader, the start date through the date reader. A button, or "?" or
// "=" typed into a field, asks to solve for that variable. The panel keeps the main window told
// whether the calculation is valid; after a fractional number of payments only Payment Amt.,
// Interest Rate, Principal, Balloon and Clear stay usable.
//
// The keyboard: Down moves like Tab; Enter in a field moves to the next one, and from Balloon
// (Future Value) back up to the Start Date; Up moves to the previous control; Escape does
// nothing.
#pragma once

#include "platform/types.h"

struct ShellState;

// Requests the panel takes as WM_USER with one of these in wParam.
constexpr WPARAM CALCREQ_SHOW_START_DATE = 1;
constexpr WPARAM CALCREQ_COMMIT_START_DATE = 2;
constexpr WPARAM CALCREQ_DATE_REJECTED = 3;
constexpr WPARAM CALCREQ_SOLVE = 100;        // the button's id in the high word of lParam
constexpr WPARAM CALCREQ_PROGRAM_ENDS = 102;

// The panel's dialog procedure, and its keyboard filter, which the main loop gives the first
// look at every message.
LRESULT SUMWISEMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool calculatorKeyFilter(MSG* msg);
// Creates the calculator view "SUMWISE" in the main window and shows it.
HWND createCalculatorView(ShellState& shell);
// Disables (or enables again) every calculator control but the four solve buttons that remain
// possible after a fractional result, Payment Amt., Interest Rate, Principal, Balloon and Clear.
void enableCalculatorInputs(ShellState& shell, bool on);
// Puts a solve's result into its field (the engine's showSolveResult hook).
void showSolveResult(int success, int fieldId, unsigned kindFlags, double value);
// The option texts' state and the No. of Payments field shown again.
void refreshCalculatorAfterFractional();

// Shows the five stored variables (an empty field for 0; "Per schedule" for a rate or payment
// that varies between rows).
void showCalculatorValues();
// toggle 1 switches between the two kinds and marks the calculation required; 0 only labels
// the buttons and the payment header for the kind in force. The five values stay.
void applyCalculationKind(int toggle);
// 30-day months are not available with daily or weekly compounding, nor with daily, weekly,
// biweekly or semimonthly payments: the day count then reads "Using Actual No. Days" and is
// grayed.
void updateDayCountAvailability();

// Whether 30-day months can go with these frequencies.
bool thirtyDayMonthsAvailable(int paymentFrequency, int compoundFrequency);

LRESULT OPTIONSMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NEGATIVE_MSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
