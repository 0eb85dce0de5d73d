# The Debian package (scripts/package): the three programs, their desktop entry, icon, AppStream
# metadata, manual pages and oxtctl's bash completion. Only builds configured with OXT_INSTALL have
# install rules, and those builds never keep files beside the executable (src/app/ProgramFolder.h).
option(OXT_INSTALL "Build the installable programs and the Debian package" OFF)
if(NOT OXT_INSTALL)
  return()
endif()

include(GNUInstallDirs)
target_compile_definitions(oxt_app PRIVATE OXT_INSTALLED)
target_compile_definitions(oxt_link PRIVATE OXT_INSTALLED)

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(out ${PROJECT_BINARY_DIR}/packaging)
set(app_id com.rivazozavaze.OxtManager)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/oxt-manager)

configure_file(${pkg}/${app_id}.metainfo.xml ${out}/${app_id}.metainfo.xml @ONLY)
configure_file(${pkg}/changelog ${out}/changelog @ONLY)

# Manual pages from each program's --help and --version; gzip -n keeps them the same from build to build.
find_program(HELP2MAN help2man REQUIRED)
set(man_pages)
# files.h2m: the serial ports and the files, for the two programs that use them.
foreach(entry IN ITEMS
    "oxt-manager|configure an OXT GSM desk terminal over a serial port"
    "oxtctl|configure OXT GSM desk terminals from the command line"
    "oxt-terminal-sim|a simulated OXT GSM desk terminal on a pseudo-terminal")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  set(includes ${pkg}/see-also.h2m)
  if(NOT program STREQUAL "oxt-terminal-sim")
    list(PREPEND includes ${pkg}/files.h2m)
  endif()
  list(TRANSFORM includes PREPEND "--include=" OUTPUT_VARIABLE include_options)
  add_custom_command(OUTPUT ${out}/${program}.1.gz
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name ${summary} ${include_options}
            --output ${out}/${program}.1 $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${out}/${program}.1
    DEPENDS ${program} ${includes}
    VERBATIM)
  list(APPEND man_pages ${out}/${program}.1.gz)
endforeach()
add_custom_command(OUTPUT ${out}/changelog.gz
  COMMAND gzip -9nkf ${out}/changelog
  DEPENDS ${out}/changelog
  VERBATIM)
add_custom_target(oxt-package-files ALL DEPENDS ${man_pages} ${out}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS oxt-manager oxtctl oxt-terminal-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pkg}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/oxt-manager.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${out}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pkg}/oxtctl.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME oxtctl)
install(FILES ${pkg}/copyright ${pkg}/README.Debian ${out}/changelog.gz DESTINATION ${doc_dir})

# cpack installs what scripts/package built, not every test program.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oxt-manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "OXT Manager developers <oxt-manager@rivazozavaze.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's file dialogs and standard buttons in the operator's language; without it they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "configures an OXT GSM desk terminal over a serial port
OXT Manager reads the settings of a GSM fixed-cellular desk terminal over a
serial port with AT commands, shows them on fifteen pages to edit and writes
them back; whole settings open from and save to text files. oxtctl does the
same from the command line, for scripts and for many terminals at once;
oxt-terminal-sim is a simulated terminal for trying both without one.

Opening a serial port needs membership of the dialout group: after
installing, run sudo adduser $USER dialout and log in again (see
/usr/share/doc/oxt-manager/README.Debian). The package changes no group.")
include(CPack)
