# -DTARNFELL_SANITIZER=address,undefined (or thread) builds the product and its tests with those sanitizers, for the
# hostile-input and threaded tests. The programs the build runs stay plain: under a sanitizer the art generator alone
# takes minutes instead of seconds, and what they write does not depend on it.
set (TARNFELL_SANITIZER "" CACHE STRING "Sanitizers to build the product and its tests with, as for -fsanitize=")
set (tarnfell_build_time_programs
    tarnfell_art_generator tarnfell_art_table tarnfell_art_contact_sheet tarnfell_art_juce tarnfell_lv2_ttl)

function (tarnfell_sanitize_directory directory)
    get_property (targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach (target IN LISTS targets)
        get_target_property (type ${target} TYPE)
        if (type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
                AND NOT target IN_LIST tarnfell_build_time_programs)
            # -O1 with line tables: at -O2 -g JUCE's GUI module alone takes many minutes to build sanitized.
            target_compile_options (${target} PRIVATE -fsanitize=${TARNFELL_SANITIZER} -fno-omit-frame-pointer -O1 -g1)
            target_link_options (${target} PRIVATE -fsanitize=${TARNFELL_SANITIZER})
            target_compile_definitions (${target} PRIVATE TARNFELL_SANITIZED=1)
        endif()
    endforeach()
    get_property (subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach (subdirectory IN LISTS subdirectories)
        tarnfell_sanitize_directory ("${subdirectory}")
    endforeach()
endfunction()

if (TARNFELL_SANITIZER)
    tarnfell_sanitize_directory ("${PROJECT_SOURCE_DIR}")
endif()
