// The probe behind the all-users shortcut decision on Wine's file system. Wine stores no security
// descriptors: it makes one from the Unix mode bits (the owner is the prefix's account, an
// administrator; the "others" bits become an entry for Everyone, while the group bits, measured here,
// give no entry the decision could weigh). So what can be shown here is a folder or a program that
// everyone may write by its mode, and a link on the way; the entries of real NTFS folders (Users,
// Authenticated Users, INTERACTIVE, inherit-only entries, other owners) are the portable decision's
// table (tests/native/host/shortcut_trust_test.cpp).
#include "host/shortcut_trust.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win/support/wide_folder.h"

namespace {

using test_support::RunUnix;

TEST(ShortcutTrustProbe, FoldersAndProgramsOthersMayWriteAreNotTrusted) {
    test_support::UnixFolder root;
    const std::string folder = root.Windows("Pracownia"), program = root.Windows("Pracownia/MVQUIZ.EXE");
    ASSERT_EQ(RunUnix("/bin/mkdir -p " + root.Unix("Pracownia")), 0);
    ASSERT_TRUE(test_support::WriteWhole(program, "MZ"));
    ASSERT_EQ(RunUnix("/bin/ln -s " + root.Unix("Pracownia") + " " + root.Unix("Link")), 0);
    struct Case {
        const char* what;
        const char* folderMode;
        const char* programMode;
        std::string target;
        bool trusted;
    } cases[] = {
        {"only the owner may write either", "0755", "0755", program, true},
        {"everyone may write into the folder", "0777", "0755", program, false},
        {"everyone may rewrite the program", "0755", "0666", program, false},
        {"the folder reached through a link", "0755", "0755", root.Windows("Link/MVQUIZ.EXE"), false},
        {"a program not there yet: the folder decides", "0755", "0755", root.Windows("Pracownia/NEW.EXE"),
         true},
        {"a folder that does not exist", "0755", "0755", root.Windows("Brak/MVQUIZ.EXE"), false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunUnix(std::string("/bin/chmod ") + c.folderMode + " " + root.Unix("Pracownia")), 0);
        ASSERT_EQ(
            RunUnix(std::string("/bin/chmod ") + c.programMode + " " + root.Unix("Pracownia/MVQUIZ.EXE")), 0);
        EXPECT_EQ(OnlyAdministratorsCanChange(c.target), c.trusted) << c.what;
    }
    RunUnix("/bin/chmod 0755 " + root.Unix("Pracownia"));
}

}  // namespace
