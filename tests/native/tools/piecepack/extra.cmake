# The encoder's output is walked by the same reference reader that checks the decoder.
target_sources(test_tools_piecepack PRIVATE ${CMAKE_SOURCE_DIR}/tests/native/engine/pieces/reference_walk.cpp)
