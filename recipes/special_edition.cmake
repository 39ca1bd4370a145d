# Product 12 with the special-edition label on: its scrambled text ("Wydanie szkolne 1005") holds a
# quote, a backslash and bytes above 0x7F, as scrambled texts do, and reaches the installer byte for byte.
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION ON)
# The scrambled text as byte values: it is no text in any code page.
string(ASCII 192 76 219 167 219 212 234 76 97 35 47 252 90 211 168 208 157 190 92 34 72 45
    RECIPE_SPECIAL_EDITION_TEXT)
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)

