// Letter case in UTF-8 paths, folded as the file system ignores it.
#include "host/path_case.h"

#include <gtest/gtest.h>

namespace {

// Each pair must fold to one value, whichever of the two that is, and folding a folded value must
// change nothing. No single offset works: U+0178 must meet U+00FF across blocks, palochka U+04C0
// must meet U+04CF fifteen apart, and final sigma U+03C2 must meet U+03A3 although plain
// lower-casing gives U+03C3. The Latin Extended-A pairs have both even and odd capitals, so a fold
// that only set the low bit would fail on U+0141, whose lower is U+0142.
TEST(PathCase, FoldsEachScriptsCasePairs) {
    struct Case {
        const char* what;
        char32_t upper, lower;
    } cases[] = {
        {"ASCII", U'Q', U'q'},
        {"Latin-1", U'\u00C0', U'\u00E0'},
        {"Latin-1, last of the run", U'\u00DE', U'\u00FE'},
        {"Y with diaeresis lives in Latin Extended-A", U'\u0178', U'\u00FF'},
        {"Polish A with ogonek (even upper)", U'\u0104', U'\u0105'},
        {"Polish L with stroke (odd upper)", U'\u0141', U'\u0142'},
        {"Polish Z with dot (odd upper)", U'\u017B', U'\u017C'},
        {"Polish N with acute", U'\u0143', U'\u0144'},
        {"eng (even upper again after the odd run)", U'\u014A', U'\u014B'},
        {"Greek alpha", U'\u0391', U'\u03B1'},
        {"Greek omega with tonos", U'\u038F', U'\u03CE'},
        {"Greek epsilon with tonos", U'\u0388', U'\u03AD'},
        {"Greek upsilon with dialytika", U'\u03AB', U'\u03CB'},
        {"Greek final sigma goes with sigma", U'\u03A3', U'\u03C2'},
        {"Cyrillic I", U'\u0418', U'\u0438'},
        {"Cyrillic IO", U'\u0401', U'\u0451'},
        {"Cyrillic YA", U'\u042F', U'\u044F'},
        {"Ukrainian GHE with upturn", U'\u0490', U'\u0491'},
        {"Cyrillic ZHE with breve (odd upper)", U'\u04C1', U'\u04C2'},
        {"Cyrillic palochka", U'\u04C0', U'\u04CF'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldCase(c.upper), FoldCase(c.lower)) << c.what;
        EXPECT_EQ(FoldCase(FoldCase(c.upper)), FoldCase(c.upper)) << c.what << ": folding twice";
    }
}

// Non-letters, and lowercase letters with no single-character capital, fold to themselves. U+00D7
// and U+00F7 sit inside the Latin-1 letter runs, so a range-based fold must step over them. The
// code point is streamed as a number because char32_t does not print as text.
TEST(PathCase, KeepsWhatHasNoOtherCase) {
    for (char32_t c :
         {U'1', U'\\', U'\u00D7', U'\u00F7', U'\u00DF', U'\u0138', U'\u0149', U'\u03A2', U'\u4E2D'})
        EXPECT_EQ(FoldCase(c), c) << static_cast<unsigned>(c);
}

// Paths are UTF-8, and bytes that form no character are compared as they are. So the lone byte C5
// differs from U+00C5, which is the two bytes C3 85.
TEST(PathCase, ComparesPaths) {
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    } cases[] = {
        {"Polish profile", "C:\\Users\\\u0141ukasz\\AppData", "c:\\users\\\u0142UKASZ\\appdata", true},
        {"Cyrillic profile", "C:\\users\\\u0418\u0432\u0430\u043d", "C:\\USERS\\\u0418\u0412\u0410\u041d",
         true},
        {"Greek folder", "D:\\\u0391\u03b8\u03ae\u03bd\u03b1", "d:\\\u03b1\u0398\u0389\u039d\u0391", true},
        {"the look-alike is another name", "C:\\users\\\u0141ukasz", "C:\\users\\Lukasz", false},
        {"Latin-1 against its Latin Extended-A neighbour", "\u00e9", "\u0113", false},
        {"one name longer", "C:\\W\u00f6rter", "C:\\W\u00f6rterbuch", false},
        {"empty", "", "", true},
        {"stray bytes must match exactly", "C:\\\xB3", "C:\\\xB3", true},
        {"a stray byte is no letter", "C:\\\xB3", "C:\\\xA3", false},
        {"a stray byte never matches a character", "C:\\\xC5", "C:\\\u00C5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SamePathIgnoringCase(c.a, c.b), c.same) << c.what;
}

}  // namespace
