# Toolchain for the Windows build: Debian's mingw-w64 cross compilers with the
# posix thread model (the win32 model has no std::thread), static executables,
# and Wine as the emulator so CTest and test discovery run the .exe files.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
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

# Static executables: no libstdc++, libgcc or winpthread DLLs to ship or to
# put on Wine's path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(QUILLORY_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLORY_WINE})
