# The patch this build makes by default: product 12, patch kind 16, entry 35 alone.
# Another patch of the family is another file beside this one, chosen with -DPATCH_RECIPE=<name>.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
# Catalogue entries this patch updates (the file set), ascending.
set(RECIPE_FILE_SET 35)
# The entry whose titles and release name the window shows.
set(RECIPE_PRODUCT_ENTRY 35)
# Patch options record.
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
