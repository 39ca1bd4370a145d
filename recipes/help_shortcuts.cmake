# Patch kind 6 for product 12: the translator's help file (entry 28), then the German program
# group's help shortcuts are replaced by one per help edition.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 6)
set(RECIPE_FILE_SET 28)
set(RECIPE_PRODUCT_ENTRY 28)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
