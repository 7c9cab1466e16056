// The version of this build of the programs, as the project declares it (CMakeLists.txt).
#pragma once

#include <string_view>

std::string_view programVersion();
