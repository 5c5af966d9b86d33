# The mingw-w64 cross compilers alone: Debian's posix thread model (the win32
# model has no std::thread) and a search confined to the cross sysroot. The
# project's toolchain (mingw-w64.cmake) adds static linking and Wine on top;
# the Windows Qt is built with this file alone, as Qt adds its own static
# runtime flags and runs nothing it builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_AR ${mingw_prefix}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${mingw_prefix}-ranlib CACHE FILEPATH "Ranlib")

# Headers and libraries only from the cross sysroot; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
