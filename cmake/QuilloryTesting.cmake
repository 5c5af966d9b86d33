# One helper for every GoogleTest executable:
#   quillory_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [ENVIRONMENT <k=v...>])
# Builds <name>, links GoogleTest's main and registers each test case with CTest.
if(QUILLORY_TESTS)
    enable_testing()
    if(CMAKE_CROSSCOMPILING)
        include(QuilloryGTestFromSource)
    else()
        find_package(GTest REQUIRED)
    endif()
    include(GoogleTest)
endif()

function(quillory_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    # NO_PRETTY_VALUES: a case without a printer is shown as its raw bytes,
    # pointers and unused string space included, which would give the same
    # case another CTest name in every build; the index is stable.
    # An empty value would vanish from the property list and shift the rest,
    # so only the properties that have one are passed.
    set(properties "")
    if(ARG_ENVIRONMENT)
        string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")  # several k=v stay one value
        list(APPEND properties ENVIRONMENT "${environment}")
    endif()
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES ${properties})
endfunction()

# Every <dir>/*_test.cpp becomes its own test executable <prefix>_<stem>,
# linked with LIBS; shared test helpers come from quillory_test_support.
# The converters' own tests carry the label "converters", which the
# ThreadSanitizer suite runs (ctest -L converters).
set(quillory_converter_test_prefixes ddf runtime disasm asm in_process)
function(quillory_add_gtest_dir prefix dir)
    cmake_parse_arguments(ARG "" "" "LIBS;ENVIRONMENT" ${ARGN})
    set(labels "")
    if(prefix IN_LIST quillory_converter_test_prefixes)
        set(labels converters)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    foreach(test ${tests})
        get_filename_component(stem ${test} NAME_WE)
        quillory_add_gtest(${prefix}_${stem} SOURCES ${test} LIBS ${ARG_LIBS} ENVIRONMENT ${ARG_ENVIRONMENT}
                           LABELS ${labels})
    endforeach()
endfunction()
