# patchkit inspect on the installers this build makes: each is stripped, and carries its recipe and
# the pieces that unpack to the releases its recipe names; a cut-short copy and a foreign executable
# are refused.
add_test(NAME inspect_installers COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/inspect_installers_test.sh
    $<TARGET_FILE:installer_default> $<TARGET_FILE:installer_crashtest> $<TARGET_FILE:installer_special_edition>
    $<TARGET_FILE:samplesetup>)
set_tests_properties(inspect_installers PROPERTIES TIMEOUT 120 ENVIRONMENT "PATCHKIT=${PATCHKIT_EXECUTABLE}")
