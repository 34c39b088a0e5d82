# The Linux build's manual page, installation rules and Debian package
# (included by CMakeLists.txt, which sets program_version).

# The manual page, from its Markdown source.
find_program(GO_MD2MAN go-md2man)
if(NOT GO_MD2MAN)
  message(FATAL_ERROR "go-md2man makes the manual page from docs/tamboro.1.md: apt-get install go-md2man")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tamboro.1
  COMMAND ${GO_MD2MAN} -in ${PROJECT_SOURCE_DIR}/docs/tamboro.1.md -out ${CMAKE_BINARY_DIR}/tamboro.1
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/tamboro.1.md VERBATIM)
# -n: no name or time inside, so the same page makes the same bytes.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tamboro.1.gz
  COMMAND sh -c "gzip -9 -n -c tamboro.1 > tamboro.1.gz"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${CMAKE_BINARY_DIR}/tamboro.1 VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/tamboro.1.gz)

# An installed binary finds its defaults in ../share/tamboro/ and keeps its
# home folder under the user's data folder.
include(GNUInstallDirs)
install(TARGETS tamboro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tag writer's module, in the module folder the program looks in
# (tamboro_module_dir, set with the platform module).
if(TARGET tamboro_tags)
  install(TARGETS tamboro_tags LIBRARY DESTINATION ${tamboro_module_dir})
endif()
install(FILES ${CMAKE_BINARY_DIR}/tamboro.cfg ${CMAKE_BINARY_DIR}/5.dat
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tamboro)
install(FILES ${CMAKE_BINARY_DIR}/tamboro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamboro)
set(CPACK_PACKAGE_VERSION ${program_version})
set(CPACK_PACKAGE_CONTACT "TAMBORO developers <tamboro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "renders KTB drum-pattern recordings to audio files")
set(CPACK_PACKAGE_DESCRIPTION "TAMBORO rebuilds a recorded KTB drum pattern as an audio file (MP3, WAV,
AIFF, FLAC or Ogg Vorbis): one track per drum, each hit at its time with
its sample, panning, reverse mode and reverb, mixed down. It can also
write one file per drum and a MIDI file, and describe or draw a pattern.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends from the libraries the binary and the tag module link (pugixml,
# TagLib, the C++ runtime), and by name the ones it loads when a run first
# needs them, which dpkg-shlibdeps cannot see: libsndfile (a sample that is
# no plain WAV or AIFF, FLAC or Ogg written), libsoxr (a rate converted),
# libebur128 (loudness measured). LAME is loaded only to write MP3.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1, libsoxr0, libebur128-1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libmp3lame0")
set(CPACK_STRIP_FILES ON)
include(CPack)
