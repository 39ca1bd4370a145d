# The catalogue facts the build needs (the pieces and the archive place of an entry's current release,
# its release name and titles for the version resource, its line in the RECIPE resource), asked of the
# native patchkit (`patchkit entry-facts`), which reads data/catalogue.inc as the engine compiles it:
# no build file parses the catalogue source itself.
#
# patcher_entry_facts(entry prefix) sets, in the caller's scope:
#   <prefix>_FILE_NAME, <prefix>_RELEASE_NAME
#   <prefix>_TITLE_PL, <prefix>_TITLE_EN    as bodies of C strings (octal escapes beyond ASCII)
#   <prefix>_RELEASE                        EE/RR/FILE: where an archive keeps the current release
#   <prefix>_PIECES                         the piece names, in order
#   <prefix>_RECIPE_LINE                    the entry's line in an installer's RECIPE resource
# patchkit is asked once per entry and configure.
include_guard(GLOBAL)

# patchkit answers from data/catalogue.inc: configure again when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/catalogue.inc)

function(patcher_entry_facts entry prefix)
    get_property(known GLOBAL PROPERTY PATCHER_ENTRY_FACTS_${entry} SET)
    if(known)
        get_property(listing GLOBAL PROPERTY PATCHER_ENTRY_FACTS_${entry})
    else()
        execute_process(COMMAND ${PATCHKIT_EXECUTABLE} entry-facts --data ${CMAKE_SOURCE_DIR}/data ${entry}
            OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "patchkit entry-facts ${entry} failed: ${error}")
        endif()
        set_property(GLOBAL PROPERTY PATCHER_ENTRY_FACTS_${entry} "${listing}")
    endif()
    # One line per key; a value is the rest of its line (matched in place, never split as a list).
    foreach(key file-name release-name title-pl title-en release recipe-line)
        if(NOT listing MATCHES "(^|\n)${key} ([^\n]*)")
            message(FATAL_ERROR "patchkit entry-facts ${entry} gave no ${key} line:\n${listing}")
        endif()
        string(TOUPPER "${key}" name)
        string(REPLACE "-" "_" name "${name}")
        set(${prefix}_${name} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endforeach()
    string(REGEX MATCHALL "(^|\n)piece [A-Z0-9]+" lines "${listing}")
    set(pieces "")
    foreach(line ${lines})
        string(REGEX REPLACE "^\npiece |^piece " "" name "${line}")
        list(APPEND pieces ${name})
    endforeach()
    set(${prefix}_PIECES ${pieces} PARENT_SCOPE)
endfunction()
