# Recipes (recipes/<name>.cmake): checking one before anything is built from it, and turning its texts
# into C source.
#
# patcher_check_recipe(name file): the RECIPE_* variables that `file` set in the caller's scope are a
# complete, sound recipe, or configuring stops with a message naming the recipe and the field. A bad
# value would otherwise surface only at run time (an out-of-range product entry reads past the
# catalogue).
#
# In script mode it checks one file:  cmake -DRECIPE_FILE=recipes/x.cmake -P cmake/Recipe.cmake
# and with -DRECIPE_PRINT=FILE_SET (or another field) prints that field of the sound recipe instead.

set(PATCHER_ENTRY_COUNT 35)

function(patcher_recipe_fail name file field problem)
    message(FATAL_ERROR "recipe '${name}' (${file}): ${field} ${problem}")
endfunction()

function(patcher_check_recipe name file)
    if(NOT name MATCHES "^[a-z0-9_]+$")
        patcher_recipe_fail("${name}" "${file}" "name" "must be lower-case letters, digits and _ (it names targets and files)")
    endif()
    foreach(field RECIPE_APP_ID RECIPE_PATCH_KIND RECIPE_FILE_SET RECIPE_PRODUCT_ENTRY RECIPE_RUN_DICTIONARY_STEP
            RECIPE_SHOW_SPECIAL_EDITION RECIPE_SPECIAL_EDITION_TEXT RECIPE_PREFER_PRODUCT_LANGUAGE)
        if(NOT DEFINED ${field})
            patcher_recipe_fail("${name}" "${file}" "${field}" "is not set")
        endif()
    endforeach()

    # -1 is the legacy product; 1..13 have a registry key and scrambling keys.
    if(NOT RECIPE_APP_ID MATCHES "^-?[0-9]+$" OR NOT (RECIPE_APP_ID EQUAL -1 OR
            (RECIPE_APP_ID GREATER_EQUAL 1 AND RECIPE_APP_ID LESS_EQUAL 13)))
        patcher_recipe_fail("${name}" "${file}" "RECIPE_APP_ID" "is '${RECIPE_APP_ID}': it must be 1..13 or -1")
    endif()
    if(NOT RECIPE_PATCH_KIND MATCHES "^[0-9]+$" OR RECIPE_PATCH_KIND GREATER 2147483647)
        patcher_recipe_fail("${name}" "${file}" "RECIPE_PATCH_KIND"
            "is '${RECIPE_PATCH_KIND}': it must be a whole number 0..2147483647 (4, 5, 6 and 9 select behaviours)")
    endif()

    list(LENGTH RECIPE_FILE_SET count)
    if(count EQUAL 0)
        patcher_recipe_fail("${name}" "${file}" "RECIPE_FILE_SET" "is empty: a patch updates at least one entry")
    endif()
    set(previous 0)
    foreach(entry ${RECIPE_FILE_SET})
        if(NOT entry MATCHES "^[0-9]+$" OR entry LESS 1 OR entry GREATER ${PATCHER_ENTRY_COUNT})
            patcher_recipe_fail("${name}" "${file}" "RECIPE_FILE_SET"
                "holds '${entry}': entries are 1..${PATCHER_ENTRY_COUNT}")
        endif()
        if(NOT entry GREATER previous)
            patcher_recipe_fail("${name}" "${file}" "RECIPE_FILE_SET"
                "is '${RECIPE_FILE_SET}': entries must be ascending, each once")
        endif()
        set(previous ${entry})
    endforeach()

    if(NOT RECIPE_PRODUCT_ENTRY MATCHES "^[0-9]+$" OR RECIPE_PRODUCT_ENTRY LESS 1 OR
            RECIPE_PRODUCT_ENTRY GREATER ${PATCHER_ENTRY_COUNT})
        patcher_recipe_fail("${name}" "${file}" "RECIPE_PRODUCT_ENTRY"
            "is '${RECIPE_PRODUCT_ENTRY}': it must be a catalogue entry 1..${PATCHER_ENTRY_COUNT}")
    endif()

    foreach(flag RECIPE_RUN_DICTIONARY_STEP RECIPE_SHOW_SPECIAL_EDITION RECIPE_PREFER_PRODUCT_LANGUAGE)
        string(TOUPPER "${${flag}}" value)
        if(NOT value MATCHES "^(ON|OFF|TRUE|FALSE|YES|NO|1|0)$")
            patcher_recipe_fail("${name}" "${file}" "${flag}" "is '${${flag}}': it must be ON or OFF")
        endif()
    endforeach()
endfunction()

# `text` as the body of a C string literal: every byte a \xNN escape, so quotes, backslashes, bytes
# above 0x7F and anything else reach the program exactly. (No byte can follow an escape and extend it:
# every byte is escaped.)
function(patcher_c_bytes out_var text)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    set(${out_var} "${escaped}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT RECIPE_FILE)
        message(FATAL_ERROR "usage: cmake -DRECIPE_FILE=recipes/NAME.cmake -P cmake/Recipe.cmake")
    endif()
    get_filename_component(recipe_name "${RECIPE_FILE}" NAME_WE)
    include("${RECIPE_FILE}")
    patcher_check_recipe("${recipe_name}" "${RECIPE_FILE}")
    if(RECIPE_PRINT)
        string(REPLACE ";" " " value "${RECIPE_${RECIPE_PRINT}}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${value}")
    else()
        message(STATUS "recipe '${recipe_name}' is sound")
    endif()
endif()
