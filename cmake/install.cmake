# What `cmake --install` puts where, and the Debian package CPack makes of
# it: the two programs, their manual pages, and under the documentation
# folder the README, the SYSOP guide with its pictures (so the README's
# links hold there too) and sample files.

include(GNUInstallDirs)

install(TARGETS tavoril tavjoin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/man/tavoril.1 docs/man/tavjoin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/sysop-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB TAVORIL_PICTURES CONFIGURE_DEPENDS docs/images/*.png)
install(FILES ${TAVORIL_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/images)
install(FILES scripts/demo-files/TAVORIL.CFG scripts/demo-files/DOOR.SYS scripts/demo-files/TAVUSERS.DAT
              scripts/demo-files/NEWUSER.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(PROGRAMS scripts/tavoril-node DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavoril)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavoril maintainers <tavoril@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "profile directory door and new-user questionnaire for BBSes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tavoril is a door for Linux BBS packages that run native doors with a
DOOR.SYS drop file: callers browse, list and search each other's profiles
and edit their own. Its maintenance modes install, configure, upgrade and
import. tavjoin, run as a logon event, walks a new caller through making
his profile.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the programs load, as Debian names them; without the tool
# that finds them the package names none.
find_program(TAVORIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVORIL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
