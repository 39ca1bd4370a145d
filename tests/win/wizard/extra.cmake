# The wizard's tests drive the real installer: they need its path and a folder for screenshots.
# win_wizard runs them on the default locale; win_wizard_german on a German one.
set(WIZARD_SHOTS_DIR ${CMAKE_BINARY_DIR}/screenshots)
set(wizard_env "WIZARD_INSTALLER=$<TARGET_FILE:installer_default>" "WIZARD_SHOTS_DIR=${WIZARD_SHOTS_DIR}")
set_property(TEST win_wizard APPEND PROPERTY ENVIRONMENT ${wizard_env})
target_link_libraries(wintest_wizard PRIVATE version)
add_dependencies(wintest_wizard installer_default)

patcher_wine_test(win_wizard_german wintest_wizard --gtest_filter=MainWindow.*)
set_property(TEST win_wizard_german APPEND PROPERTY ENVIRONMENT ${wizard_env} "WINE_LOCALE=de_DE.UTF-8")
