# The resource file that carries the dictionary patches' scripts (RT_RCDATA, named as the records in
# data/dictionary_patches.inc name them). The native build generates the scripts (data/dictionary.cmake).
include(${CMAKE_SOURCE_DIR}/data/dictionary.cmake)

function(patcher_dictionary_rc recipe out_var)
    get_filename_component(native_root ${FAMILY_DIR} DIRECTORY)
    set(script ${native_root}/${SAMPLE_DICTIONARY_SUBDIR}/${SAMPLE_DICTIONARY_SCRIPT})
    set(rc ${CMAKE_BINARY_DIR}/recipes/${recipe}/dictionary.rc)
    file(GENERATE OUTPUT ${rc} CONTENT
        "// Made by app/dictionary_rc.cmake. Not edited by hand.\n${SAMPLE_DICTIONARY_RESOURCE} RCDATA \"${script}\"\n")
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${script})
    set(${out_var} ${rc} PARENT_SCOPE)
endfunction()
