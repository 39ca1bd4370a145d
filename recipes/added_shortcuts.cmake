# Patch kind 9 for product 2: brings the Language Quiz (entry 23, new in this release) and adds its
# Start-menu shortcut to the product's program group.
set(RECIPE_APP_ID 2)
set(RECIPE_PATCH_KIND 9)
set(RECIPE_FILE_SET 23)
set(RECIPE_PRODUCT_ENTRY 23)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
