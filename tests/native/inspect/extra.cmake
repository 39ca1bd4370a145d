# A short libFuzzer run of the PE reader behind `patchkit inspect` (fuzz/pe_image_fuzz.cpp), from its
# committed inputs.
find_program(PATCHER_CLANGXX clang++)
if(PATCHER_CLANGXX)
    add_test(NAME fuzz_pe_image_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 pe_image)
    set_tests_properties(fuzz_pe_image_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
