# scripts/verify-installer.sh runs an installer under Wine for every case it must handle and checks
# how each ends; its driver is built here. The tests run it against the sample archive on the
# installer of every recipe under recipes/, one test each (CTest runs them side by side: each case
# has a prefix and a display of its own), so no recipe ships that no case covers.
add_executable(verify_driver ${CMAKE_CURRENT_LIST_DIR}/driver/verify_driver.cpp)
target_link_libraries(verify_driver PRIVATE wizarddriver patcher_texts user32 gdi32)
target_link_options(verify_driver PRIVATE -municode)
patcher_warnings(verify_driver)
add_dependencies(verify_driver samplesetup)

file(GLOB verify_recipe_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/recipes/*.cmake)
foreach(recipe_file ${verify_recipe_files})
    get_filename_component(recipe ${recipe_file} NAME_WE)
    add_test(NAME verify_installer_${recipe} COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/verify-installer.sh
        --archive ${FAMILY_DIR} --dictionary ${FAMILY_DIR}/../dictionary --tools ${CMAKE_BINARY_DIR}
        $<TARGET_FILE:installer_${recipe}>)
    set_tests_properties(verify_installer_${recipe} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900
        ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX}")
endforeach()

add_test(NAME verify_installer_catches COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/verify_catches_test.sh
    $<TARGET_FILE:installer_default> ${FAMILY_DIR})
set_tests_properties(verify_installer_catches PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600
    ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX};TOOLS=${CMAKE_BINARY_DIR}")
