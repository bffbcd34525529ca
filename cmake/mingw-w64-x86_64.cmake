# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work). Used by scripts/windows-check.sh for the portable core.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KONFIG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KONFIG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KONFIG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KONFIG_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KONFIG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables carry their C++ runtime and winpthreads, so they run without the compiler's DLLs
# beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under wine; ctest starts them through it.
find_program(KONFIG_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KONFIG_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KONFIG_WINE})
endif()
