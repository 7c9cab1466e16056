#include "exchange/ui/exchangewindowsstate.h"

#include <cassert>

namespace {
ExchangeWindowsState* installed = nullptr;
}

ExchangeWindowsState& exchangeWindowsState()
{
    assert(installed != nullptr);
    return *installed;
}

void installExchangeWindowsState(ExchangeWindowsState* state)
{
    installed = state;
}
