# The steps after the run end to end: the installers of the dictionary, help_shortcuts and
# added_shortcuts recipes driven like a user would (tools/wizarddriver), on sample installations
# (win/support/installation.h).
include(${CMAKE_SOURCE_DIR}/data/dictionary.cmake)
get_filename_component(afterrun_native_root ${FAMILY_DIR} DIRECTORY)
set_property(TEST win_app_afterrun APPEND PROPERTY ENVIRONMENT
    "AFTERRUN_DICTIONARY_INSTALLER=$<TARGET_FILE:installer_dictionary>"
    "AFTERRUN_HELP_INSTALLER=$<TARGET_FILE:installer_help_shortcuts>"
    "AFTERRUN_ADDED_INSTALLER=$<TARGET_FILE:installer_added_shortcuts>"
    "AFTERRUN_DICTIONARIES=${afterrun_native_root}/${SAMPLE_DICTIONARY_SUBDIR}"
    "WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>"
    "WIZARD_FAMILY=${FAMILY_DIR}"
    "WIZARD_SHOTS_DIR=${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(wintest_app_afterrun installer_dictionary installer_help_shortcuts installer_added_shortcuts
    samplesetup)
