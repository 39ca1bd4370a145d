# The command-line tests run the real patchkit binary.
add_dependencies(test_tools_patchkit patchkit family)
