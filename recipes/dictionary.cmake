# Product 12 with the dictionary step: entry 35 as the default recipe, then the text dictionary
# (data/dictionary_patches.inc) is brought up to date by its line script.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP ON)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
