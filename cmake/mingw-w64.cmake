# What both Windows cross builds share; the toolchain files set VARDLE_MINGW_TARGET first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: the win32 one of Debian's compilers has no std::thread, which the
# host programs use.
set(CMAKE_C_COMPILER ${VARDLE_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARDLE_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARDLE_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARDLE_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
