# GoogleTest for cross builds: compiled from the sources that Debian's
# googletest package installs, since the host's libgtest is for the host only.
# Provides the same GTest::gtest, GTest::gtest_main (and GTest::gmock) targets
# that find_package(GTest) gives a native build.
set(QUILLORY_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${QUILLORY_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUILLORY_GTEST_SOURCE_DIR} (Debian package: googletest)")
endif()

# The C runtime is linked the same way as our code, and nothing is installed.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILLORY_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)

# Our warning flags are meant for our code; GoogleTest's own sources must not
# fail a -Werror build.
foreach(target gtest gtest_main gmock gmock_main)
    if(TARGET ${target})
        target_compile_options(${target} PRIVATE -w)
    endif()
endforeach()
