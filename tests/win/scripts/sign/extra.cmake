# scripts/sign-installer.sh on the default recipe's installer with a throwaway certificate: the
# signature verifies, a changed byte breaks it, a wrong key is refused, and the signed file still
# inspects and runs under Wine.
add_test(NAME sign_installer COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sign_test.sh $<TARGET_FILE:installer_default>)
set_tests_properties(sign_installer PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600
    ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE};WINE_BASE_PREFIX=${WINE_BASE_PREFIX};ARCHIVE=${FAMILY_DIR};TOOLS=${CMAKE_BINARY_DIR}")
