# Cross-compiles for 64-bit Windows with mingw-w64 (GCC, POSIX threads),
# against the static libraries that tools/windows_libs builds into one
# prefix: -DTAMBORO_WIN_PREFIX=<that prefix>, or the same name in the
# environment. Nothing is taken from the build machine's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAMBORO_WIN_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMBORO_WIN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMBORO_WIN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMBORO_WIN_TRIPLET}-windres)

if(NOT TAMBORO_WIN_PREFIX AND DEFINED ENV{TAMBORO_WIN_PREFIX})
  set(TAMBORO_WIN_PREFIX "$ENV{TAMBORO_WIN_PREFIX}")
endif()
if(NOT TAMBORO_WIN_PREFIX)
  message(FATAL_ERROR "The Windows build needs its library prefix: -DTAMBORO_WIN_PREFIX=<the path "
    "tools/windows_libs prints>")
endif()
# CMake reads this file again for each check it compiles; those runs see
# only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMBORO_WIN_PREFIX)

# Libraries, headers and CMake packages from the prefix only; programs
# (pkg-config, sh, sox) from the build machine.
set(CMAKE_FIND_ROOT_PATH "${TAMBORO_WIN_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees the prefix's modules and never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${TAMBORO_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The prefix's headers are the target's system headers, as /usr/include is
# the build machine's (nlohmann-json is found there by its include alone).
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${TAMBORO_WIN_PREFIX}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${TAMBORO_WIN_PREFIX}/include")

# One self-contained tamboro.exe: no libstdc++, libgcc or winpthread DLL to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Built tools (the template maker) and test binaries run under Wine.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine_run" ABSOLUTE)
