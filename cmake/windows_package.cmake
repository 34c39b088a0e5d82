# The Windows package (included by CMakeLists.txt, which sets
# program_version): cpack -G ZIP in the build folder makes
# tamboro-<version>-win64.zip, a ready program folder with the MP3 encoder,
# a README for Windows users and the licences of the libraries inside.
install(TARGETS tamboro RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/tamboro.cfg ${CMAKE_BINARY_DIR}/5.dat ${CMAKE_BINARY_DIR}/lame_enc.dll
  ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(DIRECTORY ${TAMBORO_WIN_PREFIX}/share/licenses/ DESTINATION licenses)
# Notepad's line ends.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt
  @ONLY NEWLINE_STYLE CRLF)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tamboro)
set(CPACK_PACKAGE_VERSION ${program_version})
set(CPACK_PACKAGE_FILE_NAME tamboro-${program_version}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
