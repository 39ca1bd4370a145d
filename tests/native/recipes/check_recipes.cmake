# Every committed recipe passes the check, and each broken recipe below is refused with a message that
# names the recipe and the bad field.  cmake -DSOURCE_DIR=... -DWORK_DIR=... -P check_recipes.cmake
set(checker ${SOURCE_DIR}/cmake/Recipe.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")

file(GLOB committed ${SOURCE_DIR}/recipes/*.cmake)
foreach(recipe ${committed})
    execute_process(COMMAND ${CMAKE_COMMAND} -DRECIPE_FILE=${recipe} -P ${checker}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        string(APPEND failures "committed recipe ${recipe} refused: ${err}\n")
    endif()
endforeach()

set(sound [[
set(RECIPE_APP_ID 12)
set(RECIPE_PATCH_KIND 16)
set(RECIPE_FILE_SET 35)
set(RECIPE_PRODUCT_ENTRY 35)
set(RECIPE_RUN_DICTIONARY_STEP OFF)
set(RECIPE_SHOW_SPECIAL_EDITION OFF)
set(RECIPE_SPECIAL_EDITION_TEXT "")
set(RECIPE_PREFER_PRODUCT_LANGUAGE OFF)
]])

# name | the line that breaks it (appended, so it overrides the sound value) | field the message names
set(cases
    "app_id_zero|set(RECIPE_APP_ID 0)|RECIPE_APP_ID"
    "app_id_fourteen|set(RECIPE_APP_ID 14)|RECIPE_APP_ID"
    "app_id_word|set(RECIPE_APP_ID twelve)|RECIPE_APP_ID"
    "kind_negative|set(RECIPE_PATCH_KIND -4)|RECIPE_PATCH_KIND"
    "kind_too_big|set(RECIPE_PATCH_KIND 4294967296)|RECIPE_PATCH_KIND"
    "set_empty|set(RECIPE_FILE_SET)|RECIPE_FILE_SET"
    "set_zero|set(RECIPE_FILE_SET 0 35)|RECIPE_FILE_SET"
    "set_past_end|set(RECIPE_FILE_SET 35 36)|RECIPE_FILE_SET"
    "set_descending|set(RECIPE_FILE_SET 35 29)|RECIPE_FILE_SET"
    "set_twice|set(RECIPE_FILE_SET 29 29)|RECIPE_FILE_SET"
    "product_zero|set(RECIPE_PRODUCT_ENTRY 0)|RECIPE_PRODUCT_ENTRY"
    "product_past_end|set(RECIPE_PRODUCT_ENTRY 36)|RECIPE_PRODUCT_ENTRY"
    "product_huge|set(RECIPE_PRODUCT_ENTRY 291)|RECIPE_PRODUCT_ENTRY"
    "flag_word|set(RECIPE_RUN_DICTIONARY_STEP maybe)|RECIPE_RUN_DICTIONARY_STEP"
    "flag_empty|set(RECIPE_SHOW_SPECIAL_EDITION \"\")|RECIPE_SHOW_SPECIAL_EDITION"
    "flag_missing|unset(RECIPE_PREFER_PRODUCT_LANGUAGE)|RECIPE_PREFER_PRODUCT_LANGUAGE"
    "Bad-Name|#|name")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 line)
    list(GET parts 2 field)
    set(file ${WORK_DIR}/${name}.cmake)
    file(WRITE ${file} "${sound}${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DRECIPE_FILE=${file} -P ${checker}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REPLACE "\n" " " err "${err}")
    if(status EQUAL 0)
        string(APPEND failures "${name}: accepted\n")
    elseif(NOT err MATCHES "recipe '${name}'" OR NOT err MATCHES "${field}")
        string(APPEND failures "${name}: the message does not name the recipe and ${field}: ${err}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every committed recipe passes; every broken one is refused by name and field")
