# The pieces an installer carries: the current release of every entry in its recipe's file set, packed
# by the native patchkit into the files that become RT_RCDATA resources named as the catalogue names
# them. An entry shared by several recipes is packed once.

include(${CMAKE_CURRENT_LIST_DIR}/catalogue.cmake)
set(PIECES_DIR ${CMAKE_BINARY_DIR}/pieces)

# The piece files of one entry, and a target pieces_entry_<entry> that makes them.
function(patcher_entry_pieces entry out_files)
    get_property(known GLOBAL PROPERTY PATCHER_PIECES_${entry} SET)
    if(known)
        get_property(files GLOBAL PROPERTY PATCHER_PIECES_${entry})
        set(${out_files} ${files} PARENT_SCOPE)
        return()
    endif()
    patcher_entry_facts(${entry} facts)
    set(release_relative ${facts_RELEASE})
    set(release_file ${FAMILY_DIR}/${release_relative})
    # A release missing from the archive is reported when the pieces are packed (pack-entry.cmake says
    # which archive was used), and only if an installer that needs them is built.
    set(release_dependency "")
    if(EXISTS ${release_file})
        set(release_dependency ${release_file})
    endif()
    set(files "")
    foreach(name ${facts_PIECES})
        list(APPEND files ${PIECES_DIR}/${name})
    endforeach()
    add_custom_command(OUTPUT ${files}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PIECES_DIR}
        COMMAND ${CMAKE_COMMAND} -DPATCHKIT=${PATCHKIT_EXECUTABLE} -DENTRY=${entry} -DFAMILY_DIR=${FAMILY_DIR}
            -DDATA_DIR=${CMAKE_SOURCE_DIR}/data
            -DRELEASE_FILE=${release_relative} -DOUT=${PIECES_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/pack-entry.cmake
        DEPENDS ${PATCHKIT_EXECUTABLE} ${release_dependency} ${CMAKE_SOURCE_DIR}/cmake/pack-entry.cmake
            ${CMAKE_SOURCE_DIR}/data/catalogue.inc
        COMMENT "Packing the pieces of catalogue entry ${entry}"
        VERBATIM)
    add_custom_target(pieces_entry_${entry} DEPENDS ${files})
    set_property(GLOBAL PROPERTY PATCHER_PIECES_${entry} ${files})
    set(${out_files} ${files} PARENT_SCOPE)
endfunction()

# The .rc file that embeds the pieces of `file_set` into installer_<recipe>.
function(patcher_pieces_rc recipe file_set out_var)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/pieces_${recipe}.rc)
    set(content "// Made by app/pieces.cmake for recipe ${recipe}. Not edited by hand.\n")
    set(all "")
    foreach(entry ${file_set})
        patcher_entry_pieces(${entry} files)
        foreach(file ${files})
            get_filename_component(name ${file} NAME)
            string(APPEND content "${name} RCDATA \"${file}\"\n")
        endforeach()
        list(APPEND all ${files})
        # The installer target is made after this returns; the arguments are expanded now, not then.
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL add_dependencies installer_${recipe} pieces_entry_${entry})")
    endforeach()
    file(CONFIGURE OUTPUT ${rc} CONTENT "${content}")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${all}")
    set(${out_var} ${rc} PARENT_SCOPE)
endfunction()
