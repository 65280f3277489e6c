# 64-bit Windows with Debian's MinGW-w64 compilers (apt-get install g++-mingw-w64-x86-64).
# Tests run their programs under wine (apt-get install wine64) when it is installed.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(VARDLE_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
find_program(VARDLE_WINE NAMES wine64 wine)
if(VARDLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARDLE_WINE})
endif()
