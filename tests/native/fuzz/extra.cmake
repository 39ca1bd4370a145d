# Short libFuzzer runs of the fuzz targets (fuzz/, built with clang by scripts/fuzz.sh into this tree's
# fuzz/ folder): their committed inputs, former crashes among them, then a few seconds of new ones
# each. scripts/fuzz-long.sh runs them for real.
find_program(PATCHER_CLANGXX clang++)
if(PATCHER_CLANGXX)
    # The scrambler, the line scan, the line pass, line scripts and registry values.
    add_test(NAME fuzz_inputs_smoke
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 tkod_decode line_scan line_io line_script registry_value)
    set_tests_properties(fuzz_inputs_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
    # The piece decoder and encoder.
    add_test(NAME fuzz_pieces_smoke
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 piece_unpack piece_roundtrip piece_walk)
    set_tests_properties(fuzz_pieces_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
    # The PE reader behind `patchkit inspect`.
    add_test(NAME fuzz_pe_image_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 pe_image)
    set_tests_properties(fuzz_pe_image_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
