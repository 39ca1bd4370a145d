# The sample dictionary tests read the releases the build generates.
add_dependencies(test_dictionary sample_dictionary)
