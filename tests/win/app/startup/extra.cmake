# The start-up pieces pull in the windows, which read the build configuration of a recipe: the default
# one, linked after them.
target_link_libraries(wintest_app_startup PRIVATE patcher_app patcher_ui patcher_recipe_default)
