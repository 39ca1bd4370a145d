# Recipes: a broken one stops the configure with a message naming it and its bad field
# (check_recipes.cmake), and a recipe's texts reach the program byte for byte (text/).
add_test(NAME recipe_check COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/recipe_check -P ${CMAKE_CURRENT_LIST_DIR}/check_recipes.cmake)
set_tests_properties(recipe_check PROPERTIES LABELS native)

add_executable(test_recipes_text ${CMAKE_CURRENT_LIST_DIR}/text/recipe_text_test.cpp)
target_link_libraries(test_recipes_text PRIVATE patcher_recipe_special_edition patcher_host patcher_engine
    patcher_texts GTest::gtest_main)
gtest_discover_tests(test_recipes_text DISCOVERY_TIMEOUT 60 PROPERTIES LABELS native)
