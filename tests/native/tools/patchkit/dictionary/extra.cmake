# The sample dictionary tests read the releases the build generates.
add_dependencies(test_tools_patchkit_dictionary sample_dictionary)
