// Parsing family descriptions: the committed one, and every kind of fault with a message that names it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>

#include "native/support/family_files.h"

namespace {

using patchkit::ParseFamilyDescription;

// A sound description of kEntryCount small entries; `edit` may change the text of one entry.
std::string Description(const std::function<std::string(int, std::string)>& edit = nullptr) {
    // Each entry is one header line and five indented fields, and each knows releases 1 and 2 of
    // 1000 and 2000 bytes, so small entries need one piece each.
    std::string text = "# test family\n";
    for (int e = 1; e <= kEntryCount; ++e) {
        std::string n = std::to_string(e);
        std::string entry = "entry " + n + " executable F" + n + ".EXE\n    pl Plik " + n + "\n    en File " +
                            n + "\n    name 1.0\n    pieces P" + n + "\n    sizes 1=1000 2=2000\n";
        // `edit` gets the entry's number and text and returns what goes in its place; an empty
        // string drops the entry.
        text += edit ? edit(e, entry) : entry;
    }
    return text;
}

std::function<std::string(int, std::string)> OnEntry(int which, std::string from, std::string to) {
    return [=](int e, std::string entry) {
        // Only entry `which` changes, and only at the first occurrence of `from`.
        if (e == which) entry.replace(entry.find(from), from.size(), to);
        return entry;
    };
}

TEST(FamilyDescription, TheCommittedFamilyParses) {
    std::string error;
    EXPECT_TRUE(patchkit::LoadFamilyDescription(test_support::DescriptionPath(), error)) << error;
    // at(34) is entry 35, since entries are held from index 0.
    const patchkit::FamilyEntry& product = test_support::Family().entries.at(34);
    // Titles are held as Windows-1250 bytes after parsing, not as the UTF-8 of the text.
    EXPECT_EQ(product.titles[0], "Mirvel S\xB3ownik Niemiecko-Polski");
    EXPECT_EQ(product.CurrentRelease(), 4);
}

TEST(FamilyDescription, AcceptsCommentsBlankLinesAndCrLf) {
    std::string text = Description([](int, std::string entry) {
        std::string crlf;
        // Each newline becomes CRLF, then an empty CRLF line and a comment line, so every field is
        // followed by a blank line and a comment.
        for (char c : entry) crlf += c == '\n' ? std::string("\r\n\r\n# note\r\n") : std::string(1, c);
        return crlf;
    });
    std::string error;
    std::optional<patchkit::FamilyDescription> family = ParseFamilyDescription(text, error);
    ASSERT_TRUE(family) << error;
    // entries[6] is entry 7, titles[1] its second title, and sizes[1] the size of release 2.
    EXPECT_EQ(family->entries[6].fileName, "F7.EXE");
    EXPECT_EQ(family->entries[6].titles[1], "File 7");
    EXPECT_EQ(family->entries[6].sizes[1], 2000);
}

TEST(FamilyDescription, RejectsEachFaultWithAMessageThatNamesIt) {
    struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"unknown field", Description(OnEntry(3, "name", "nmae")), "line 17: unknown field 'nmae'"},
        {"entries out of order", Description(OnEntry(2, "entry 2 ", "entry 3 ")), "expected 2"},
        {"unknown kind", Description(OnEntry(5, "executable", "program")), "unknown kind 'program'"},
        {"file name of 17", Description(OnEntry(5, "F5.EXE", "ABCDEFGHIJKLM.EXE")), "1..16 printable"},
        {"file name with a folder", Description(OnEntry(5, "F5.EXE", "SUB\\F5.EXE")), "path separators"},
        {"file name twice", Description(OnEntry(5, "F5.EXE", "F4.EXE")), "F4.EXE is used twice"},
        {"lower-case piece", Description(OnEntry(5, "P5", "p5")), "upper-case letters and digits"},
        {"piece of 16", Description(OnEntry(5, "P5", "PPPPPPPPPPPPPPP5")), "upper-case letters and digits"},
        {"piece twice", Description(OnEntry(5, "P5", "P4")), "piece name P4 is used twice"},
        {"three pieces", Description(OnEntry(5, "P5", "A B C")), "one or two piece names"},
        {"two pieces for a small file", Description(OnEntry(5, "P5", "P5 Q5")), "needs one piece only"},
        {"one piece for a large file", Description(OnEntry(5, "2=2000", "2=2097153")), "needs two pieces"},
        {"five components", Description(OnEntry(5, "1.0", "1.2.3.4.5")), "1..4 dotted numbers"},
        {"empty component", Description(OnEntry(5, "1.0", "1..0")), "1..4 dotted numbers"},
        {"letters in a release name", Description(OnEntry(5, "1.0", "v1.0")), "1..4 dotted numbers"},
        {"release 12", Description(OnEntry(5, "2=2000", "12=2000")), "release 12 is not 1..11"},
        {"release 0", Description(OnEntry(5, "2=2000", "0=2000")), "release 0 is not 1..11"},
        {"size 0", Description(OnEntry(5, "2=2000", "2=0")), "size above 0"},
        {"size too large", Description(OnEntry(5, "2=2000", "2=4294967296")), "expected RELEASE=SIZE"},
        {"release twice", Description(OnEntry(5, "2=2000", "1=2000")), "release 1 is given twice"},
        {"no sizes", Description(OnEntry(5, "    sizes 1=1000 2=2000\n", "")), "knows no release"},
        {"no title", Description(OnEntry(5, "    pl Plik 5\n", "")), "needs both titles"},
        {"title outside Windows-1250", Description(OnEntry(5, "Plik 5", "\xE6\x97\xA5\xE6\x9C\xAC")),
         "letters that Windows-1250 has"},
        {"broken UTF-8", Description(OnEntry(5, "Plik 5", "Plik \xC5")), "letters that Windows-1250 has"},
        {"field before any entry", "name 1.0\n" + Description(), "line 1: 'name' before the first entry"},
        {"34 entries", Description([](int e, std::string s) { return e == kEntryCount ? "" : s; }),
         "34 entries, not 35"},
        {"36 entries", Description() + "entry 36 bitmap X.BMP\n", "more than 35 entries"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseFamilyDescription(c.text, error)) << c.what;
        // Each faulty text must be refused, and the message must hold the phrase naming the fault.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Every letter the converter knows, against the C library's own Windows-1250 table.
// A description edited in memory (as patchkit release edits one) is checked as the parser checks a
// text: what the parser refuses, DescriptionFault names.
TEST(FamilyDescription, AnEditedDescriptionIsCheckedAsATextWouldBe) {
    std::string error;
    const std::optional<patchkit::FamilyDescription> sound = ParseFamilyDescription(Description(), error);
    ASSERT_TRUE(sound) << error;
    // An empty string means no fault, so the sound description must give exactly that before any
    // edit.
    EXPECT_EQ(patchkit::DescriptionFault(*sound), "");
    struct Case {
        const char* what;
        std::function<void(patchkit::FamilyEntry&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"a release name of words", [](patchkit::FamilyEntry& e) { e.releaseName = "five"; }, "release name"},
        {"a release number past nine digits",
         [](patchkit::FamilyEntry& e) { e.releaseName = "1.1234567890"; }, "release name"},
        {"a piece name of 16 characters",
         [](patchkit::FamilyEntry& e) { e.pieceNames[0] = "ABCDEFGHIJKLMNOP"; }, "piece name"},
        {"another entry's piece name", [](patchkit::FamilyEntry& e) { e.pieceNames[0] = "P3"; },
         "P3 is used twice"},
        {"another entry's file name", [](patchkit::FamilyEntry& e) { e.fileName = "F3.EXE"; },
         "F3.EXE is used twice"},
        {"two pieces for a small release", [](patchkit::FamilyEntry& e) { e.pieceNames[1] = "P5B"; },
         "needs one piece only"},
        {"no known release", [](patchkit::FamilyEntry& e) { e.sizes = {}; }, "knows no release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        patchkit::FamilyDescription edited = *sound;
        // Every edit lands on entries[4], which is entry 5, so each fault message must name entry
        // 5.
        c.edit(edited.entries[4]);
        const std::string fault = patchkit::DescriptionFault(edited);
        EXPECT_NE(fault.find("entry 5"), std::string::npos) << fault;
        EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    }
}

TEST(FamilyDescription, TitlesBecomeWindows1250AsIconvSays) {
    const std::string letters = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻäöüßÄÖÜ€ŘÂ";
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Each letter is at least one byte in UTF-8 and exactly one in Windows-1250, so an output as
    // long as the input never runs short.
    std::string in = letters, out(letters.size(), '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // iconv returns (size_t)-1 when it cannot convert, so the C library's table must hold every
    // letter in the list.
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // outLeft is the space iconv did not use, so cutting it off leaves just the converted bytes.
    out.resize(out.size() - outLeft);
    // The converter must give exactly the bytes the C library gives, letter for letter.
    EXPECT_EQ(patchkit::Utf8ToWindows1250(letters), out);
    EXPECT_EQ(patchkit::Utf8ToWindows1250("Mirvel 5.2 (C)"), "Mirvel 5.2 (C)");
    EXPECT_FALSE(patchkit::Utf8ToWindows1250("\xE4\xB8\xAD"));  // a CJK letter: not in the code page
    EXPECT_FALSE(patchkit::Utf8ToWindows1250("\xC3\xB1"));      // n-tilde: Windows-1250 lacks it
    EXPECT_FALSE(patchkit::Utf8ToWindows1250("\xC5\xA5"));      // t-caron: the installer's table lacks it
    EXPECT_FALSE(patchkit::Utf8ToWindows1250("\xC5"));          // a sequence cut short
    // A tab is refused, like any other control character in a title.
    EXPECT_FALSE(patchkit::Utf8ToWindows1250("tab\there"));
}

}  // namespace
