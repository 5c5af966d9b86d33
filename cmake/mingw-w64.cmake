# Toolchain for the Windows build: the mingw-w64 cross compilers, static
# executables, and Wine as the emulator so CTest and test discovery run the
# .exe files.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# With the Windows Qt, its toolchain comes first and loads this one:
#   -DCMAKE_TOOLCHAIN_FILE=<qt>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=<checkout>/cmake/mingw-w64.cmake
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# Static executables: no libstdc++, libgcc or winpthread DLLs to ship or to
# put on Wine's path. Without the link time in the headers, the same sources
# give the same bytes (the Windows zip is reproducible).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

find_program(QUILLORY_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLORY_WINE})
