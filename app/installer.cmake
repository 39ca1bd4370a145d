# One installer executable per recipe: update.exe for the default recipe, update-<recipe>.exe for the
# others. Each carries the pieces of its file set as RT_RCDATA resources (pieces.cmake).
include(${CMAKE_CURRENT_SOURCE_DIR}/pieces.cmake OPTIONAL)

function(patcher_installer recipe)
    set(target installer_${recipe})
    set(rc_sources ${CMAKE_CURRENT_SOURCE_DIR}/installer.rc)
    if(COMMAND patcher_pieces_rc)
        get_property(file_set GLOBAL PROPERTY PATCHER_RECIPE_FILE_SET_${recipe})
        patcher_pieces_rc(${recipe} "${file_set}" pieces_rc)
        list(APPEND rc_sources ${pieces_rc})
    endif()
    add_executable(${target} WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/installer_main_win32.cpp ${rc_sources})
    target_link_libraries(${target} PRIVATE patcher_recipe_${recipe} patcher_app patcher_ui patcher_host
        patcher_engine patcher_texts)
    target_link_libraries(${target} PRIVATE ole32 uuid shell32 comctl32 comdlg32 gdi32 user32 advapi32)
    target_link_options(${target} PRIVATE -municode)
    patcher_warnings(${target})
    if(recipe STREQUAL "default")
        set_target_properties(${target} PROPERTIES OUTPUT_NAME update)
    else()
        set_target_properties(${target} PROPERTIES OUTPUT_NAME update-${recipe})
    endif()
endfunction()

get_property(recipes GLOBAL PROPERTY PATCHER_RECIPES)
foreach(recipe ${recipes})
    patcher_installer(${recipe})
endforeach()
