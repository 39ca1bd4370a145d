# The driver of scripts/crash-test.sh, which kills an installer (update-crashtest.exe) in the middle of
# its run, many times, and checks the files after each kill. Built with the Windows tests; the script
# itself runs apart from the test command (it takes minutes).
add_executable(crash_driver ${CMAKE_CURRENT_LIST_DIR}/driver/crash_driver.cpp)
target_link_libraries(crash_driver PRIVATE user32)
target_include_directories(crash_driver PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(crash_driver installer_crashtest samplesetup)
patcher_warnings(crash_driver)
