# The wizard's tests drive the real installers: they need their paths, the sample setup and family,
# and a folder for screenshots. win_ui_wizard runs them on the default locale; win_ui_wizard_german on a
# German one.
set(WIZARD_SHOTS_DIR ${CMAKE_BINARY_DIR}/screenshots)
set(wizard_env
    "WIZARD_INSTALLER=$<TARGET_FILE:installer_default>"
    "WIZARD_INSTALLER_KIND4=$<TARGET_FILE:installer_kind4>"
    "WIZARD_INSTALLER_ADDIN=$<TARGET_FILE:installer_addin>"
    "WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>"
    "WIZARD_FAMILY=${FAMILY_DIR}"
    "WIZARD_SHOTS_DIR=${WIZARD_SHOTS_DIR}")
set_property(TEST win_ui_wizard APPEND PROPERTY ENVIRONMENT ${wizard_env})
target_link_libraries(wintest_ui_wizard PRIVATE version)
add_dependencies(wintest_ui_wizard installer_default installer_kind4 installer_addin samplesetup)

patcher_wine_test(win_ui_wizard_german wintest_ui_wizard --gtest_filter=MainWindow.*)
set_property(TEST win_ui_wizard_german APPEND PROPERTY ENVIRONMENT ${wizard_env} "WINE_LOCALE=de_DE.UTF-8")

# The in-process run tests replace files too: the test executable carries entry 35's pieces.
patcher_entry_pieces(35 wizard_test_pieces)
set(wizard_test_rc ${CMAKE_CURRENT_BINARY_DIR}/wizard_test_pieces.rc)
set(wizard_rc_content "// Made by tests/win/ui/wizard/extra.cmake. Not edited by hand.\n")
foreach(file ${wizard_test_pieces})
    get_filename_component(name ${file} NAME)
    string(APPEND wizard_rc_content "${name} RCDATA \"${file}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${wizard_test_rc} CONTENT "${wizard_rc_content}")
set_source_files_properties(${wizard_test_rc} PROPERTIES OBJECT_DEPENDS "${wizard_test_pieces}")
target_sources(wintest_ui_wizard PRIVATE ${wizard_test_rc})
add_dependencies(wintest_ui_wizard pieces_entry_35)

# A Polish locale (code page 1250) starts in Polish like any other that is not German.
patcher_wine_test(win_ui_wizard_polish wintest_ui_wizard --gtest_filter=MainWindow.StartsInPolish*:MainWindow.Flag*)
set_property(TEST win_ui_wizard_polish APPEND PROPERTY ENVIRONMENT ${wizard_env} "WINE_LOCALE=pl_PL.UTF-8")
