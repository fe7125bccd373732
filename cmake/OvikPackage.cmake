# The Debian package of the program (scripts/package runs CPack with this). It holds the
# install component "Runtime" only, so ovik-sandbox and any other tool stay out of it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovikclient)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The OvikClient developers")
set(CPACK_PACKAGE_CONTACT "${OVIK_PACKAGE_MAINTAINER}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Runtime;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders the install creates are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OVIK_PACKAGE_MAINTAINER}")
# The synopsis is the project's description; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"OvikClient signs in to an account on a web text-messaging service and sends
short texts as SMS to the mobile phones of the contacts and groups ticked in
the account's address book. Replies are fetched every few minutes and filed
into each contact's conversation, with a blinking tray icon and a sound.
Recipient presets, contact list import and export (XML, CSV), account options
and proxy settings round it off.")
# The libraries the program links come from dpkg-shlibdeps. Qt loads some of what the
# program needs by name at run time, which dpkg-shlibdeps cannot see: the platform
# plugins (libqt6gui6), the SVG image and icon plugins (libqt6svg6), the multimedia
# library itself, loaded with the first reply sound, and its back end
# (libqt6multimedia6 with the GStreamer elements it plays sound through) and the
# TLS back end's OpenSSL (libssl3, a dependency of libqt6network6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6gui6, libqt6svg6, libqt6multimedia6, gstreamer1.0-plugins-base")
# Wayland sessions, sound through PulseAudio, the faces the layout was drawn for (Wine's
# Tahoma, Marlett and MS Sans Serif, loaded from its folder at start) or one as wide,
# a dictionary for checking the message's spelling (Enchant finds it through hunspell),
# and a password store for saved passwords; without them the program still runs (under
# XWayland, silent, with wider captions, without spell checking, without saved passwords).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, gstreamer1.0-pulseaudio, fonts-liberation2, fonts-wine, hunspell-en-us")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${OVIK_WEB_ROOT}")

include(CPack)
