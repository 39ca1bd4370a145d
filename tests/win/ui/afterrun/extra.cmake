# The dictionary step in a main window of the test process: the sample dictionaries, and the script
# read from this test's own resources.
include(${CMAKE_SOURCE_DIR}/data/dictionary.cmake)
get_filename_component(afterrun_native_root ${FAMILY_DIR} DIRECTORY)
set_property(TEST win_ui_afterrun APPEND PROPERTY ENVIRONMENT
    "AFTERRUN_DICTIONARIES=${afterrun_native_root}/${SAMPLE_DICTIONARY_SUBDIR}")
patcher_dictionary_rc(afterrun_test afterrun_dictionary_rc)
target_sources(wintest_ui_afterrun PRIVATE ${afterrun_dictionary_rc})
