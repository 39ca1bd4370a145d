# Patch kind 4: the same product and file as the default recipe, but when the installation is not
# found in the registry the installer asks for the program file with an open-file dialog.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 4)
set(RECIPE_FILE_SET 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
