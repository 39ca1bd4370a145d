# Profiles named in another script than the code page: a prefix of its own per user, made and run as
# that user (Wine names the profile after $USER), on a locale whose code page lacks the name's letters.
add_dependencies(wintest_app_unicode installer_default installer_addin installer_kind4 installer_added_shortcuts
    installer_help_shortcuts samplesetup)

# user, locale (its code page), the tests that run there
set(unicode_profiles
    "Łukasz|de_DE.UTF-8|UnicodeProfile.*:UnicodeStartMenu.*:PlantedLinks.*"
    "Иван|pl_PL.UTF-8|UnicodeProfile.TheTemplateInTheUsersOwnStartupFolderIsUpdated:UnicodeStartMenu.*")
set(unicode_index 0)
foreach(profile ${unicode_profiles})
    string(REPLACE "|" ";" fields "${profile}")
    list(GET fields 0 user)
    list(GET fields 1 locale)
    list(GET fields 2 filter)
    math(EXPR unicode_index "${unicode_index} + 1")
    set(prefix ${CMAKE_BINARY_DIR}/wine/unicode-${unicode_index})
    add_test(NAME wine_prefix_unicode_${unicode_index}
        COMMAND ${CMAKE_COMMAND} -E env USER=${user} LOGNAME=${user} ${CMAKE_SOURCE_DIR}/cmake/wine-prefix.sh ${prefix})
    set_tests_properties(wine_prefix_unicode_${unicode_index} PROPERTIES
        FIXTURES_SETUP wine_unicode_${unicode_index} TIMEOUT 300)
    add_test(NAME win_app_unicode_${unicode_index} COMMAND wintest_app_unicode --gtest_filter=${filter})
    set_tests_properties(win_app_unicode_${unicode_index} PROPERTIES
        FIXTURES_REQUIRED wine_unicode_${unicode_index} TIMEOUT 600
        ENVIRONMENT "UNICODE_PROFILE=1;WINE_BASE_PREFIX=${prefix};USER=${user};LOGNAME=${user};WINE_LOCALE=${locale};WIZARD_INSTALLER=$<TARGET_FILE:installer_default>;WIZARD_INSTALLER_ADDIN=$<TARGET_FILE:installer_addin>;WIZARD_INSTALLER_KIND4=$<TARGET_FILE:installer_kind4>;AFTERRUN_ADDED_INSTALLER=$<TARGET_FILE:installer_added_shortcuts>;AFTERRUN_HELP_INSTALLER=$<TARGET_FILE:installer_help_shortcuts>;WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>;WIZARD_FAMILY=${FAMILY_DIR}")
endforeach()
# Under the default prefix (a profile the code page can name) the planted links run and the cases that
# need such a profile skip.
set_property(TEST win_app_unicode APPEND PROPERTY ENVIRONMENT
    "AFTERRUN_ADDED_INSTALLER=$<TARGET_FILE:installer_added_shortcuts>"
    "AFTERRUN_HELP_INSTALLER=$<TARGET_FILE:installer_help_shortcuts>"
    "WIZARD_SAMPLESETUP=$<TARGET_FILE:samplesetup>" "WIZARD_FAMILY=${FAMILY_DIR}")
