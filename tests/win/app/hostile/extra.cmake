# End-to-end runs of the real installer on hostile input: odd registry values and corrupted pieces.
# They drive the installer with tools/wizarddriver on sample installations (win/support/installation.h).
target_link_libraries(wintest_app_hostile PRIVATE version)
add_dependencies(wintest_app_hostile installer_default samplesetup)
set_property(TEST win_app_hostile APPEND PROPERTY ENVIRONMENT
    "WIZARD_INSTALLER=$<TARGET_FILE:installer_default>"
    "WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>"
    "WIZARD_FAMILY=${FAMILY_DIR}")
