# What `cmake --install` puts where, and the Debian package CPack makes of
# it: the two programs, their manual pages, and under the documentation
# folder the README, the SYSOP guide with its pictures (so the README's
# links hold there too), sample files, the copyright and the changelog.

include(GNUInstallDirs)

# Manual pages and the changelog are installed compressed, as Debian wants
# them: gzip -9n, so the same sources always give the same bytes.
find_program(TAVORIL_GZIP gzip REQUIRED)
set(TAVORIL_COMPRESSED)
foreach(source docs/man/tavoril.1 docs/man/tavjoin.1 docs/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/compressed/${name}
      COMMAND ${TAVORIL_GZIP} -9nf ${PROJECT_BINARY_DIR}/compressed/${name}
      DEPENDS ${source} VERBATIM)
  list(APPEND TAVORIL_COMPRESSED ${compressed})
endforeach()
add_custom_target(tavoril_compressed ALL DEPENDS ${TAVORIL_COMPRESSED})

install(TARGETS tavoril tavjoin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/compressed/tavoril.1.gz ${PROJECT_BINARY_DIR}/compressed/tavjoin.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/debian/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
# The same folder modes whatever the umask of whoever makes the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The package depends on the libraries the programs load, as Debian names
# them and at the versions their symbols need (dpkg-shlibdeps, from
# dpkg-dev, reads them off the programs). libtelnet they open only for a
# caller's socket, so no program names it to dpkg-shlibdeps: the package
# names it itself.
if(NOT TAVORIL_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libtelnet2)
endif()
find_program(TAVORIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVORIL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT TAVORIL_STATIC)
  message(WARNING "dpkg-shlibdeps is not here (Debian's dpkg-dev): a Debian package made now "
                  "would not depend on the C library its programs load")
endif()
include(CPack)
