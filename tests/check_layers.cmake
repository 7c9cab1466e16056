# The include-direction check: every #include "folder/..." of the program's sources must point
# at its own layer or one below it (docs/ARCHITECTURE.md), and no window folder includes another.
# Run by ctest as the test layers_include_direction:
#     cmake -DSOURCE_DIR=<repository> -P tests/check_layers.cmake
#
# A source file belongs to the first folder of the list below its path starts with; it may
# include only files under the folders named for it. Sources outside every folder listed
# (tests/, bench/, fuzz/) may include anything.

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<repository>")
endif()

# Folder, then what its files may include (prefixes, "|" between them). Longer folders first
# (input/ui/ before input/).
set(layers
    "platform/"     "platform/"
    "resources/"    "resources/|platform/types.h|platform/messages.h|platform/dialogtemplate.h|platform/qtinterop.h|platform/msgboxstyles.h|controls/nsdll.h"
    "engine/"       "engine/|resources/|platform/msgboxstyles.h"
    "schedule/ui/"  "schedule/ui/|ui/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/"
    "schedule/"     "engine/|schedule/|input/|exchange/|desktop/|resources/|platform/msgboxstyles.h"
    "input/ui/"     "input/ui/|ui/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/"
    "input/"        "engine/|schedule/|input/|exchange/|desktop/|resources/|platform/msgboxstyles.h"
    "exchange/ui/"  "exchange/ui/|ui/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/|controls/nsdll.h"
    "exchange/"     "engine/|schedule/|input/|exchange/|desktop/|resources/|platform/msgboxstyles.h"
    "desktop/"      "engine/|schedule/|input/|exchange/|desktop/|resources/|platform/msgboxstyles.h"
    "cli/"          "cli/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/msgboxstyles.h|platform/wire/"
    "ui/"           "ui/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/"
    "controls/"     "controls/|platform/"
    "shell/"        "shell/|ui/|input/ui/|schedule/ui/|exchange/ui/|engine/|schedule/|input/|exchange/|desktop/|resources/|platform/|controls/"
)
# The window folders: none may include another.
set(known_folders platform/ resources/ engine/ schedule/ input/ exchange/ desktop/ cli/ ui/ controls/ shell/
                  tests/ bench/ fuzz/)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^(build|\\.git|tests|bench|fuzz)/")
list(FILTER sources EXCLUDE REGEX "^[^/]*$")

set(faults 0)
list(LENGTH layers layer_items)
math(EXPR last "${layer_items} - 1")
foreach(source ${sources})
    set(allowed "")
    set(found FALSE)
    foreach(i RANGE 0 ${last} 2)
        list(GET layers ${i} folder)
        string(FIND "${source}" "${folder}" at)
        if(at EQUAL 0)
            math(EXPR j "${i} + 1")
            list(GET layers ${j} allowed)
            string(REPLACE "|" ";" allowed "${allowed}")
            set(found TRUE)
            break()
        endif()
    endforeach()
    if(NOT found)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        if(NOT included MATCHES "/")
            continue()   # a file of the same folder, or a generated header
        endif()
        set(is_ours FALSE)
        foreach(folder ${known_folders})
            string(FIND "${included}" "${folder}" at)
            if(at EQUAL 0)
                set(is_ours TRUE)
            endif()
        endforeach()
        if(NOT is_ours)
            continue()
        endif()
        set(ok FALSE)
        if(included MATCHES "^([a-z]+/ui/)")
            # A window folder's file: only its own folder and the top name it explicitly.
            list(FIND allowed "${CMAKE_MATCH_1}" at)
            if(at GREATER -1)
                set(ok TRUE)
            endif()
        else()
            foreach(prefix ${allowed})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    set(ok TRUE)
                    break()
                endif()
            endforeach()
        endif()
        if(NOT ok)
            message("${source}: includes ${included}, which is above its layer or in another window folder")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "check_layers: ${faults} include(s) against the layers (docs/ARCHITECTURE.md)")
endif()
message(STATUS "check_layers: every include points down")
