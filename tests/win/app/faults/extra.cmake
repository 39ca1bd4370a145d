# The fault loops read the pieces that the installers carry (as packed for them) and the sample
# family's releases; both folders come through the environment as Unix paths (Wine's Z: drive).
add_dependencies(wintest_app_faults installer_default installer_addin)
set_property(TEST win_app_faults APPEND PROPERTY ENVIRONMENT
    "FAULTS_PIECES_DIR=${CMAKE_BINARY_DIR}/pieces" "FAULTS_FAMILY_DIR=${FAMILY_DIR}")
