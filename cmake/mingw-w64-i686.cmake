# 32-bit Windows with Debian's MinGW-w64 compilers (apt-get install g++-mingw-w64-i686).
# Nothing built here can run on this machine: wine runs 64-bit programs only.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VARDLE_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
