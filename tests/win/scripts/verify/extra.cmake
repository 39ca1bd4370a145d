# scripts/verify-installer.sh runs an installer under Wine for every case it must handle and checks
# how each ends; its driver is built here. The tests run it against the sample archive on the default
# recipe's installer, and on the crash test's (three files, one new in this release, and the
# dictionary step).
add_executable(verify_driver ${CMAKE_CURRENT_LIST_DIR}/driver/verify_driver.cpp)
target_link_libraries(verify_driver PRIVATE wizarddriver patcher_texts user32 gdi32)
target_link_options(verify_driver PRIVATE -municode)
patcher_warnings(verify_driver)
add_dependencies(verify_driver samplesetup)

add_test(NAME verify_installer COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/verify-installer.sh
    --archive ${FAMILY_DIR} --tools ${CMAKE_BINARY_DIR} $<TARGET_FILE:installer_default>)
set_tests_properties(verify_installer PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900
    ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX}")
add_test(NAME verify_installer_crashtest COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/verify-installer.sh
    --archive ${FAMILY_DIR} --dictionary ${FAMILY_DIR}/../dictionary --tools ${CMAKE_BINARY_DIR}
    $<TARGET_FILE:installer_crashtest>)
set_tests_properties(verify_installer_crashtest PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900
    ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX}")

add_test(NAME verify_installer_catches COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/verify_catches_test.sh
    $<TARGET_FILE:installer_default> ${FAMILY_DIR})
set_tests_properties(verify_installer_catches PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600
    ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX};TOOLS=${CMAKE_BINARY_DIR}")
