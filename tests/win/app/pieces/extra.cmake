# The pieces tests read the installer's own resources (loaded as a data file) and the sample family's
# release files; both paths come through the environment as Unix paths (Wine's Z: drive).
add_dependencies(wintest_app_pieces installer_default)
set_property(TEST win_app_pieces APPEND PROPERTY ENVIRONMENT
    "PIECES_INSTALLER=$<TARGET_FILE:installer_default>" "PIECES_FAMILY_DIR=${FAMILY_DIR}")
