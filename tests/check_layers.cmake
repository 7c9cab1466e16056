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
#
# The core's own order, lowest first: engine/ < input/ < schedule/ < exchange/. The engine
# builds on the string table alone; desktop/ (the program's places) stands beside it and includes
# nothing of the core; input/ (typed text, money text) builds on the engine; schedule/ (the report
# and the view's texts) on input/; exchange/ (files, the defaults file, exports, the data link's
# texts) on schedule/. The command-line tool and the window folders sit on the whole core.
set(core "engine/|input/|schedule/|exchange/|desktop/|resources/")
set(layers
    "platform/"     "platform/"
    "resources/"    "resources/|platform/types.h|platform/messages.h|platform/dialogs/dialogtemplate.h|platform/windows/qtinterop.h|platform/msgboxstyles.h|controls/nsdll.h"
    "engine/"       "engine/|resources/|platform/msgboxstyles.h"
    "desktop/"      "desktop/"
    "schedule/ui/"  "schedule/ui/|uiservices/|${core}|platform/"
    "input/ui/"     "input/ui/|uiservices/|${core}|platform/"
    "exchange/ui/"  "exchange/ui/|uiservices/|${core}|platform/|controls/nsdll.h"
    "input/"        "engine/|input/|desktop/|resources/|platform/msgboxstyles.h"
    "schedule/"     "engine/|input/|schedule/|desktop/|resources/|platform/msgboxstyles.h"
    "exchange/"     "engine/|input/|schedule/|exchange/|desktop/|resources/|platform/msgboxstyles.h"
    "cli/"          "cli/|${core}|platform/msgboxstyles.h|platform/datalink/wire/"
    "uiservices/"   "uiservices/|${core}|platform/"
    "controls/"     "controls/|platform/"
    "shell/"        "shell/|uiservices/|input/ui/|schedule/ui/|exchange/ui/|${core}|platform/|controls/"
)
# The window folders: none may include another.
set(known_folders platform/ resources/ engine/ schedule/ input/ exchange/ desktop/ cli/ uiservices/ controls/ shell/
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
