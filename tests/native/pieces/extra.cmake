# A short libFuzzer run of the piece targets (fuzz/, built with clang by scripts/fuzz.sh into this
# tree's fuzz/ folder) over their committed inputs and random ones.
find_program(PATCHER_CLANGXX clang++)
if(PATCHER_CLANGXX)
    add_test(NAME fuzz_pieces_smoke
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 5 piece_unpack piece_roundtrip piece_walk)
    set_tests_properties(fuzz_pieces_smoke PROPERTIES TIMEOUT 900 LABELS native
        ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
