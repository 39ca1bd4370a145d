# End-to-end runs of the real installer on hostile input: odd registry values and corrupted pieces.
# They drive the installer with the wizard tests' driver and sample installations.
target_sources(wintest_hostile PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../wizard/driver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../wizard/installation.cpp)
target_include_directories(wintest_hostile PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../wizard)
target_link_libraries(wintest_hostile PRIVATE version)
add_dependencies(wintest_hostile installer_default samplesetup)
set_property(TEST win_hostile APPEND PROPERTY ENVIRONMENT
    "WIZARD_INSTALLER=$<TARGET_FILE:installer_default>"
    "WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>"
    "WIZARD_FAMILY=${FAMILY_DIR}")
