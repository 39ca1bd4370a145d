# The scrambler's fuzz target, fed its committed inputs and random ones by tkod_fuzz_test.cpp.
target_sources(test_host PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/tkod_decode_fuzz.cpp)
