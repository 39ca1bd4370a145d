# The README's "Making a patch for a new release", run as written: its fenced block, command by
# command, on a scratch copy of the tree with a copy of the sample archive, a new release 5 of entry 35
# and a throwaway certificate; each step's result is checked.
add_test(NAME readme_walkthrough COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/walkthrough_test.sh ${FAMILY_DIR})
set_tests_properties(readme_walkthrough PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 1800
    ENVIRONMENT "WINE_BASE_PREFIX=${WINE_BASE_PREFIX}")
