# patchkit identify on the generated family: what a maintainer sees, and its usage errors.
set(identify_cases
    "35 35/02/SLOWNIK.DAT^Older 2\n$"
    "35 35/03/SLOWNIK.DAT^Older 3\n$"
    "35 35/04/SLOWNIK.DAT^Current 4\n$"
    "9 09/05/MVSPELL.DLL^Current 5\n$"
    "14 14/01/MVFISZKI.EXE^Older 1\n$"
    "34 35/04/SLOWNIK.DAT^Unknown\n$"
    "35 35/05/SLOWNIK.DAT^ReadFailed\n$")
foreach(case IN LISTS identify_cases)
    string(FIND "${case}" "^" caret)
    string(SUBSTRING "${case}" 0 ${caret} words)
    string(SUBSTRING "${case}" ${caret} -1 expected)
    separate_arguments(words)
    list(GET words 0 entry)
    list(GET words 1 file)
    string(REPLACE "/" "_" name "patchkit_identify_${entry}_${file}")
    add_test(NAME ${name} COMMAND patchkit identify ${entry} ${CMAKE_BINARY_DIR}/family/${file})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}" LABELS native)
endforeach()
foreach(bad "36;x" "0;x" "x1;x" "35")
    string(REPLACE ";" "_" name "patchkit_identify_usage_${bad}")
    add_test(NAME ${name} COMMAND patchkit identify ${bad})
    set_tests_properties(${name} PROPERTIES WILL_FAIL TRUE LABELS native)
endforeach()
