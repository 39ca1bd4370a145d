# A short libFuzzer run of the targets for the scrambler, the line scan, the line pass, line scripts and registry
# values (fuzz/, built with clang by scripts/fuzz.sh into this tree's fuzz/ folder): their committed
# inputs, former crashes among them, then a few seconds of new ones each. scripts/fuzz-long.sh runs
# them for real.
find_program(PATCHER_CLANGXX clang++)
if(PATCHER_CLANGXX)
    add_test(NAME fuzz_inputs_smoke
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 tkod_decode line_scan line_io line_script registry_value)
    set_tests_properties(fuzz_inputs_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
