#include "desktop/version.h"

// NS_VERSION is set for this file alone, so a new version recompiles one file.
std::string_view programVersion() { return NS_VERSION; }
