# The installer that scripts/crash-test.sh kills in the middle of its work: several entries (two of
# two pieces, one new in this release) and the dictionary step, for AppId 12 like the default recipe.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 28 32 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP ON)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
