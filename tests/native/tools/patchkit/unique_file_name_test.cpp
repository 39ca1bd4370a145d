/*
 * Tests MakeUniqueFileName, which builds a path in a folder from a base and an extension that no
 * existing file has. It tries the plain name first, then numbered names counting up from 1, and
 * shortens the base when the whole path would pass 255 characters.
 */
#include "tools/patchkit/unique_file_name.h"

#include <gtest/gtest.h>

#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"

namespace {

using test_support::ScratchFolder;

TEST(MakeUniqueFileName, CountsUpPastExistingFiles) {
    struct Case {
        std::vector<std::string> existing;
        const char* ext;
        const char* expected;
    };
    // The first free candidate wins, so a gap is filled: with slupdate2.tmp present but
    // slupdate1.tmp free, the result is slupdate1.tmp.
    const std::vector<Case> cases = {
        {{}, "tmp", "slupdate.tmp"},
        {{"slupdate.tmp"}, "tmp", "slupdate1.tmp"},
        {{"slupdate.tmp", "slupdate1.tmp", "slupdate2.tmp"}, "tmp", "slupdate3.tmp"},
        {{"slupdate1.tmp"}, "tmp", "slupdate.tmp"},  // the plain name first
        {{"slupdate.tmp", "slupdate2.tmp"}, "tmp", "slupdate1.tmp"},
        {{}, "", "slupdate"},  // no extension, no dot
        {{"slupdate"}, "", "slupdate1"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        for (const std::string& name : c.existing) test_support::Write(dir / name, "x");
        // The expected path is a plain concatenation, so Dir() ends with the separator the
        // function expects its folder to end with.
        EXPECT_EQ(MakeUniqueFileName(dir.Dir(), "slupdate", c.ext), dir.Dir() + c.expected);
    }
}

// A candidate over 255 characters shortens the base by the excess; the shortened base stays.
TEST(MakeUniqueFileName, KeepsNamesWithin255Characters) {
    ScratchFolder dir;
    // The 4 is ".tmp", and the folder counts toward the 255 characters too.
    const std::string base(255 - dir.Dir().size() - 4, 'b');  // base + ".tmp" is exactly 255
    ASSERT_EQ((dir.Dir() + base + ".tmp").size(), 255u);
    test_support::Write(dir.Dir() + base + ".tmp", "x");
    const std::string first = MakeUniqueFileName(dir.Dir(), base, "tmp");
    // With the digit 1 added the path would be 256 characters, so one character of the base is
    // dropped to land on exactly 255.
    EXPECT_EQ(first, dir.Dir() + base.substr(0, base.size() - 1) + "1.tmp");
    EXPECT_EQ(first.size(), 255u);
    test_support::Write(first, "x");
    const std::string second = MakeUniqueFileName(dir.Dir(), base, "tmp");
    // "2" is also one digit, so the base is again one character short, not two.
    EXPECT_EQ(second, dir.Dir() + base.substr(0, base.size() - 1) + "2.tmp");
}

}  // namespace
