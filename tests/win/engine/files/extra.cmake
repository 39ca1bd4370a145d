# Under a German locale (code page 1252), which has no 8-bit names for the Polish and Russian folders
# the tests use.
set_property(TEST win_engine_files APPEND PROPERTY ENVIRONMENT WINE_LOCALE=de_DE.UTF-8)
