# The locked-file tests read the pieces packed for the default installer and the sample family's
# releases; both folders come through the environment as Unix paths (Wine's Z: drive).
add_dependencies(wintest_app_locks installer_default)
set_property(TEST win_app_locks APPEND PROPERTY ENVIRONMENT
    "LOCKS_PIECES_DIR=${CMAKE_BINARY_DIR}/pieces" "LOCKS_FAMILY_DIR=${FAMILY_DIR}")
