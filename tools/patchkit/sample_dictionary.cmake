# Generates the sample dictionary's two releases and their script into the native build tree (not
# under family/, which its own target makes afresh); the Windows build embeds the script
# (app/installer.cmake).
include(${CMAKE_SOURCE_DIR}/data/dictionary.cmake)
set(dir ${CMAKE_BINARY_DIR}/${SAMPLE_DICTIONARY_SUBDIR})
set(old ${dir}/old/${SAMPLE_DICTIONARY_NAME})
set(new ${dir}/new/${SAMPLE_DICTIONARY_NAME})
set(script ${dir}/${SAMPLE_DICTIONARY_SCRIPT})
add_custom_command(OUTPUT ${old} ${new} ${script}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/old ${dir}/new
    COMMAND patchkit dictgen ${old} ${new} --seed ${SAMPLE_DICTIONARY_SEED}
        --lines ${SAMPLE_DICTIONARY_LINES} --groups ${SAMPLE_DICTIONARY_GROUPS}
    COMMAND patchkit dictdiff ${old} ${new} -o ${script}
    DEPENDS patchkit ${CMAKE_SOURCE_DIR}/data/dictionary.cmake
    COMMENT "Sample dictionary releases and their script"
    VERBATIM)
add_custom_target(sample_dictionary ALL DEPENDS ${old} ${new} ${script})
