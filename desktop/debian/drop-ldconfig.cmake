# Run by CPack after it built the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack writes a
# postinst and postrm that call ldconfig for every package with libraries under /usr/lib, the
# program's private /usr/lib/nsumwise included; the linker's cache has nothing to learn from
# them (the programs find them through their RPATH), so the two scripts are taken out again.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-deb cannot unpack ${package}")
    endif()
    foreach(script postinst postrm)
        if(EXISTS "${tree}/DEBIAN/${script}")
            file(READ "${tree}/DEBIAN/${script}" text)
            string(REGEX REPLACE "#[^\n]*\n" "" commands "${text}")
            # What is left once the words of CPack's script are gone: nothing when it only
            # runs ldconfig (if [ "$1" = "configure" ]; then ldconfig fi).
            string(REGEX REPLACE "set -e|ldconfig|configure|remove|if|then|fi|\\$1|[][ \t\n\";=]" "" rest "${commands}")
            if(rest STREQUAL "")
                file(REMOVE "${tree}/DEBIAN/${script}")
            endif()
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
                    OUTPUT_QUIET RESULT_VARIABLE failed)
    file(REMOVE_RECURSE "${tree}")
    if(failed)
        message(FATAL_ERROR "dpkg-deb cannot pack ${package} again")
    endif()
endforeach()
