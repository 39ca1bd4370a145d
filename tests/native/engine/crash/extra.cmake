# The power-cut cases read the family's release files, and run the real patchkit binary after a cut.
add_dependencies(test_engine_crash patchkit family)
