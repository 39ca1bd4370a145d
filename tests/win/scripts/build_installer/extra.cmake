# scripts/build-installer.sh says what to do, before building anything, when the recipe, the archive,
# a release in it or the cross-compiler is missing or wrong. (Its building is what the README's
# walkthrough test exercises, in a scratch copy of the tree.)
add_test(NAME build_installer_refusals COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/refusals_test.sh ${FAMILY_DIR})
get_filename_component(build_installer_native ${PATCHKIT_EXECUTABLE} DIRECTORY)
get_filename_component(build_installer_native ${build_installer_native}/../.. ABSOLUTE)
set_tests_properties(build_installer_refusals PROPERTIES TIMEOUT 300
    ENVIRONMENT "NATIVE_BUILD_DIR=${build_installer_native}")
