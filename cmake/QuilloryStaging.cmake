# The installed layout of the front end and its tools. The build lays it out
# in <build>/staging (target quillory_staging, part of ALL); `cmake --install`
# writes the same tree below its prefix, which is then the program directory P:
#   P/                          quillory (the window's target, when it is built)
#   P/QxEncDec281/              qxencdec (our stand-in) and its README
#   P/Qx Asm & Dis-Asm 0981/    qxdisasm, qxasm, qxdiff; C5/ and C6/ with samples/*.ddf
#   P/samples/                  game files for trying the front end: skills.dat,
#                               weapons.dat and system.ini encoded with the
#                               stand-in, plain.ini as is (it does not decrypt)
# The front end makes P/temp/ itself.
include_guard(GLOBAL)

# Internal cache entries, so that every directory (and the deferred call
# below) sees the same layout.
set(QUILLORY_STAGING_DIR ${PROJECT_BINARY_DIR}/staging CACHE INTERNAL "Program directory P of the staged tree")
set(QUILLORY_ENCDEC_DIR "QxEncDec281" CACHE INTERNAL "Directory E, relative to P")
set(QUILLORY_CONVERTER_DIR "Qx Asm & Dis-Asm 0981" CACHE INTERNAL "Directory A, relative to P")

set(staging_outputs)

# Copies a built program into the staging tree.
# An empty subdir means P itself.
function(_quillory_stage_program target subdir)
    set(dir "${QUILLORY_STAGING_DIR}")
    if(NOT subdir STREQUAL "")
        set(dir "${dir}/${subdir}")
    endif()
    set(dest "${dir}/${target}${CMAKE_EXECUTABLE_SUFFIX}")
    add_custom_command(OUTPUT "${dest}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${dest}"
        DEPENDS ${target}
        COMMENT "Staging ${target}"
        VERBATIM)
    set(staging_outputs ${staging_outputs} "${dest}" PARENT_SCOPE)
endfunction()

# Copies a source file into the staging tree.
function(_quillory_stage_file source subdir)
    get_filename_component(name "${source}" NAME)
    set(dest "${QUILLORY_STAGING_DIR}/${subdir}/${name}")
    add_custom_command(OUTPUT "${dest}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${QUILLORY_STAGING_DIR}/${subdir}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${dest}"
        DEPENDS "${source}"
        VERBATIM)
    set(staging_outputs ${staging_outputs} "${dest}" PARENT_SCOPE)
endfunction()

_quillory_stage_program(qxencdec "${QUILLORY_ENCDEC_DIR}")
_quillory_stage_program(qxdisasm "${QUILLORY_CONVERTER_DIR}")
_quillory_stage_program(qxasm "${QUILLORY_CONVERTER_DIR}")
_quillory_stage_program(qxdiff "${QUILLORY_CONVERTER_DIR}")
install(TARGETS qxencdec RUNTIME DESTINATION "${QUILLORY_ENCDEC_DIR}")
install(TARGETS qxdisasm qxasm qxdiff RUNTIME DESTINATION "${QUILLORY_CONVERTER_DIR}")

_quillory_stage_file("${PROJECT_SOURCE_DIR}/tools/qxencdec/README.md" "${QUILLORY_ENCDEC_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/tools/qxencdec/README.md" DESTINATION "${QUILLORY_ENCDEC_DIR}")

# The sample definitions serve both chronicles.
file(GLOB sample_definitions CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/samples/*.ddf")
foreach(chronicle C5 C6)
    foreach(definition ${sample_definitions})
        _quillory_stage_file("${definition}" "${QUILLORY_CONVERTER_DIR}/${chronicle}")
    endforeach()
    install(FILES ${sample_definitions} DESTINATION "${QUILLORY_CONVERTER_DIR}/${chronicle}")
endforeach()

# Sample game files: the skills table (made by tools/samplegen, a target
# named at generate time, so it may be defined after this file) and an
# options file, both encoded with the stand-in's default header.
set(samples_dir "${QUILLORY_STAGING_DIR}/samples")
set(samples_work "${PROJECT_BINARY_DIR}/samples-work")
add_custom_command(OUTPUT "${samples_dir}/skills.dat"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${samples_dir}" "${samples_work}"
    COMMAND samplegen --skills "${samples_work}/dec-skills.dat"
    COMMAND qxencdec -h 414 "${samples_work}/dec-skills.dat" "${samples_dir}/skills.dat"
    DEPENDS samplegen qxencdec
    COMMENT "Encoding sample skills.dat"
    VERBATIM)
add_custom_command(OUTPUT "${samples_dir}/system.ini"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${samples_dir}"
    COMMAND qxencdec -h 414 "${PROJECT_SOURCE_DIR}/samples/system.ini" "${samples_dir}/system.ini"
    DEPENDS qxencdec "${PROJECT_SOURCE_DIR}/samples/system.ini"
    COMMENT "Encoding sample system.ini"
    VERBATIM)
add_custom_command(OUTPUT "${samples_dir}/plain.ini"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${samples_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/samples/system.ini" "${samples_dir}/plain.ini"
    DEPENDS "${PROJECT_SOURCE_DIR}/samples/system.ini"
    VERBATIM)
list(APPEND staging_outputs "${samples_dir}/skills.dat" "${samples_dir}/system.ini" "${samples_dir}/plain.ini")
install(FILES "${samples_dir}/skills.dat" "${samples_dir}/system.ini" "${samples_dir}/plain.ini"
    DESTINATION samples)

# The weapons table comes from the same generator.
add_custom_command(OUTPUT "${samples_dir}/weapons.dat"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${samples_dir}" "${samples_work}"
    COMMAND samplegen "${samples_work}/dec-weapons.dat"
    COMMAND qxencdec -h 414 "${samples_work}/dec-weapons.dat" "${samples_dir}/weapons.dat"
    DEPENDS samplegen qxencdec
    COMMENT "Encoding sample weapons.dat"
    VERBATIM)
list(APPEND staging_outputs "${samples_dir}/weapons.dat")
install(FILES "${samples_dir}/weapons.dat" DESTINATION samples)

# quillory_staging_tools: everything but the window's program (what the core's
# workflow tests need); quillory_staging: the whole tree.
add_custom_target(quillory_staging_tools ALL DEPENDS ${staging_outputs})
add_custom_target(quillory_staging ALL)
add_dependencies(quillory_staging quillory_staging_tools)

# The window's program is defined later (frontend/gui); stage it once every
# directory has been read, if it exists in this build.
function(_quillory_stage_front_end)
    if(TARGET quillory)
        set(staging_outputs)
        _quillory_stage_program(quillory "")
        add_custom_target(quillory_staging_front_end ALL DEPENDS ${staging_outputs})
        add_dependencies(quillory_staging quillory_staging_front_end)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _quillory_stage_front_end)
