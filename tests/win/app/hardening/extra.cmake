# Hardening of the installer executable: what it imports, and that DLLs planted beside it stay out.
add_library(planted_dll_marker MODULE ${CMAKE_CURRENT_LIST_DIR}/planted_dll.c)
set_target_properties(planted_dll_marker PROPERTIES PREFIX "" SUFFIX ".dll")
add_executable(plant_control ${CMAKE_CURRENT_LIST_DIR}/plant_control.c)

add_test(NAME win_installer_imports
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/imports_check.sh $<TARGET_FILE:installer_default>)
patcher_wine_test(win_dll_planting ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh --shell
    ${CMAKE_CURRENT_LIST_DIR}/dll_planting.sh $<TARGET_FILE:installer_default>
    $<TARGET_FILE:planted_dll_marker> $<TARGET_FILE:plant_control>)
