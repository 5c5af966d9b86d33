# The converters linked statically on Linux. A run of qxasm on a table of a
# few megabytes spent a tenth of its time before main: loading and relocating
# the shared C++ library, and clearing the thread-local field table (1.2 MiB)
# page by page. Linked statically it starts in about half the time. Not with
# the sanitizers, whose runtimes are shared libraries; Windows builds are
# static already (mingw-w64.cmake).
include_guard(GLOBAL)
include(CheckLinkerFlag)

option(QUILLORY_STATIC_CONVERTERS "Link the converters statically on Linux" ON)

function(quillory_static_converter target)
    if(NOT QUILLORY_STATIC_CONVERTERS OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR QUILLORY_SANITIZE OR QUILLORY_TSAN
       OR QUILLORY_FUZZ)
        return()
    endif()
    check_linker_flag(CXX -static QUILLORY_HAVE_STATIC_LINK)
    if(QUILLORY_HAVE_STATIC_LINK)
        target_link_options(${target} PRIVATE -static)
    endif()
endfunction()
