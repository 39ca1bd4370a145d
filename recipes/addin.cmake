# The word processor template (entry 29, patched in the installation directory and in every Word
# start-up folder) and the language quiz help (entry 32, new in this release, so it is created).
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 29 32)
set(RECIPE_PRODUCT_ENTRY 29)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
