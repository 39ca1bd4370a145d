# Product 12 with the special-edition label on: its scrambled text ("Wydanie szkolne 1005") holds a
# quote, a backslash and bytes above 0x7F, as scrambled texts do, and reaches the installer byte for byte.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION ON)
set(RECIPE_SPECIAL_EDITION_TEXT "¿L€ß€‘ÍLa#/¸Z”®–ùæ\\\"H-")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
