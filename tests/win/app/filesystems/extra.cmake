# Disk full and permissions need root to set up (a tmpfs mount, another user): run.sh does that and
# runs the matching tests; where it cannot, the tests are reported skipped.
add_dependencies(wintest_app_filesystems installer_addin)
foreach(mode disk-full unprivileged)
    patcher_wine_test(win_app_filesystems_${mode} bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${mode}
        $<TARGET_FILE:wintest_app_filesystems> ${FAMILY_DIR} ${CMAKE_BINARY_DIR}/pieces)
    set_tests_properties(win_app_filesystems_${mode} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
