# The host tests start the sample setup (tools/samplesetup) and check what it left.
add_dependencies(wintest_host samplesetup)
target_compile_definitions(wintest_host PRIVATE SAMPLESETUP_EXE="$<TARGET_FILE:samplesetup>"
    FAMILY_DIR="${FAMILY_DIR}")

# Again under the code pages of Polish and Russian Windows (1250, 1251): scrambled bytes and 8-bit
# directory names must come through the 8-bit registry interface unchanged there too.
foreach(locale pl_PL ru_RU)
    patcher_wine_test(win_host_${locale} wintest_host --gtest_filter=InstallLocation.*:SampleSetup.*:RegistryRead.*)
    set_property(TEST win_host_${locale} APPEND PROPERTY ENVIRONMENT WINE_LOCALE=${locale}.UTF-8)
endforeach()
