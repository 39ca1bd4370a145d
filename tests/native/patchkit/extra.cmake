# The command-line tests run the real patchkit binary.
add_dependencies(test_patchkit patchkit family)
