# Install rules. The component "Runtime" is what a user installs: the program and what a
# Linux desktop needs to show it (desktop entry, icons, AppStream metadata, manual page),
# with the copyright and changelog files of the Debian package. ovik-sandbox is a tool for
# developers and tests and goes into the component "Sandbox" of its own.
include(GNUInstallDirs)

set(OVIK_PACKAGE_MAINTAINER "The OvikClient developers <developers@ovikclient.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")

set(_gen "${PROJECT_BINARY_DIR}/install")
set(_res "${PROJECT_SOURCE_DIR}/resources/desktop")
set(_icon "${PROJECT_SOURCE_DIR}/resources/ui/app.svg")
# The package's documentation folder carries the package's name, not the project's.
set(_docdir "${CMAKE_INSTALL_DATADIR}/doc/ovikclient")
string(REGEX REPLACE "/+$" "" OVIK_WEB_ROOT "${OVIK_WEB_URL}")

# Writes a generated file only when its text changed, so that what is made from it is
# not made again at every configure.
function(_ovik_write file content)
    file(WRITE "${file}.new" "${content}")
    configure_file("${file}.new" "${file}" COPYONLY)
endfunction()

if(TARGET ovik-sandbox)
    install(TARGETS ovik-sandbox RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Sandbox)
endif()
if(NOT TARGET ovikclient)
    return()
endif()
install(TARGETS ovikclient RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)

# The desktop entry, the metadata and the manual page carry the id, the version and the
# web site of this build.
configure_file("${_res}/ovikclient.desktop.in" "${_gen}/${OVIK_APP_ID}.desktop" @ONLY)
configure_file("${_res}/ovikclient.metainfo.xml.in" "${_gen}/${OVIK_APP_ID}.metainfo.xml" @ONLY)
configure_file("${_res}/ovikclient.1.in" "${_gen}/man/ovikclient.1" @ONLY)
install(FILES "${_gen}/${OVIK_APP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT Runtime)
install(FILES "${_gen}/${OVIK_APP_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT Runtime)

# The icon is the program's own window icon; the desktop gets it as SVG and, for the
# places that want bitmaps, rendered at the usual sizes.
install(FILES "${_icon}" RENAME "${OVIK_APP_ID}.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT Runtime)
find_program(OVIK_RSVG_CONVERT rsvg-convert)
if(NOT OVIK_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert renders the icon's PNG sizes: install the Debian package "
                        "librsvg2-bin (scripts/bootstrap does)")
endif()
set(_generated "")
foreach(size 48 64 128 256)
    set(_png "${_gen}/icons/${size}x${size}/${OVIK_APP_ID}.png")
    add_custom_command(OUTPUT "${_png}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_gen}/icons/${size}x${size}"
        COMMAND "${OVIK_RSVG_CONVERT}" --width ${size} --height ${size} --output "${_png}" "${_icon}"
        DEPENDS "${_icon}"
        COMMENT "Rendering the ${size} pixel icon"
        VERBATIM)
    install(FILES "${_png}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT Runtime)
    list(APPEND _generated "${_png}")
endforeach()

# Debian wants manual pages and changelogs compressed, without a time stamp in the gzip
# header so that the same sources give the same package.
find_program(OVIK_GZIP gzip REQUIRED)
function(_ovik_gzip file)
    add_custom_command(OUTPUT "${file}.gz"
        COMMAND "${OVIK_GZIP}" -9nkf "${file}"
        DEPENDS "${file}"
        VERBATIM)
endfunction()
_ovik_gzip("${_gen}/man/ovikclient.1")
install(FILES "${_gen}/man/ovikclient.1.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)
list(APPEND _generated "${_gen}/man/ovikclient.1.gz")

# Changelog: the one entry of this version, in Debian's format.
execute_process(COMMAND date -u -R -d "${OVIK_RELEASE_DATE}"
    OUTPUT_VARIABLE _release_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
_ovik_write("${_gen}/doc/changelog"
"ovikclient (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION} of OvikClient.

 -- ${OVIK_PACKAGE_MAINTAINER}  ${_release_time}
")
_ovik_gzip("${_gen}/doc/changelog")
list(APPEND _generated "${_gen}/doc/changelog.gz")

# Copyright: LICENSE in Debian's machine-readable format, where the license text is
# indented by one space and an empty line is written " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _license)
if(NOT _license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) <year> <holder>\" line followed by the terms")
endif()
set(_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" _terms)
string(REPLACE "\n\n" "\n.\n" _terms "${_terms}")
string(REPLACE "\n" "\n " _terms "${_terms}")
_ovik_write("${_gen}/doc/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: OvikClient
Upstream-Contact: ${OVIK_PACKAGE_MAINTAINER}
Source: ${OVIK_WEB_ROOT}

Files: *
Copyright: ${_holder}
License: Expat
 ${_terms}
")
install(FILES "${_gen}/doc/copyright" "${_gen}/doc/changelog.gz"
    DESTINATION "${_docdir}" COMPONENT Runtime)

add_custom_target(ovik_install_files ALL DEPENDS ${_generated})
