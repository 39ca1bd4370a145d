# patchkit identify on the generated sample family with its catalogue: what a maintainer sees, and its
# usage errors.
set(identify_cases
    "35 35/02/SLOWNIK.DAT^release 2 \\(older\\)\n$"
    "35 35/03/SLOWNIK.DAT^release 3 \\(older\\)\n$"
    "35 35/04/SLOWNIK.DAT^release 4 \\(current\\)\n$"
    "9 09/05/MVSPELL.DLL^release 5 \\(current\\)\n$"
    "14 14/01/MVFISZKI.EXE^release 1 \\(older\\)\n$"
    "34 35/04/SLOWNIK.DAT^unknown release\n$")
foreach(case IN LISTS identify_cases)
    string(FIND "${case}" "^" caret)
    string(SUBSTRING "${case}" 0 ${caret} words)
    string(SUBSTRING "${case}" ${caret} -1 expected)
    separate_arguments(words)
    list(GET words 0 entry)
    list(GET words 1 file)
    string(REPLACE "/" "_" name "patchkit_identify_${entry}_${file}")
    add_test(NAME ${name} COMMAND patchkit identify --data ${CMAKE_BINARY_DIR}/sample-data ${entry}
        ${CMAKE_BINARY_DIR}/sample-family/${file})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}" LABELS native)
endforeach()
# A release the family does not have is no file to read: exit 1 and the reason.
add_test(NAME patchkit_identify_35_missing_release COMMAND patchkit identify --data ${CMAKE_BINARY_DIR}/sample-data
    35 ${CMAKE_BINARY_DIR}/sample-family/35/05/SLOWNIK.DAT)
set_tests_properties(patchkit_identify_35_missing_release PROPERTIES WILL_FAIL TRUE LABELS native)
foreach(bad "36;x" "0;x" "x1;x" "35")
    string(REPLACE ";" "_" name "patchkit_identify_usage_${bad}")
    add_test(NAME ${name} COMMAND patchkit identify ${bad})
    set_tests_properties(${name} PROPERTIES WILL_FAIL TRUE LABELS native)
endforeach()
