// The file layer with paths beyond the system's code page: a folder named in Polish and Russian under
// code page 1252 (the test runs with a German locale), where an 8-bit call would have named
// "Lodz\Ivan" or "????" instead. Every path the file layer takes is UTF-8.
#include <gtest/gtest.h>

#include "engine/file_layer.h"
#include "engine/temporary_file.h"
#include "win/support/wide_folder.h"

namespace {

using test_support::NamesIn;
using test_support::ReadWhole;
using test_support::WideFolder;

const std::string kLodz =
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA";                                               // Łódź
const std::string kIvan = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";  // Иван

bool Write(const std::string& path, const std::string& bytes) {
    files::File file = files::CreateNew(path);
    return file.IsOpen() && files::WriteAll(file, bytes.data(), bytes.size()) && files::Close(file);
}

TEST(UnicodePaths, TheCodePageCannotNameTheFolder) {
    // What the test is about: under this code page the folder has no 8-bit name.
    ASSERT_EQ(GetACP(), 1252u) << "run with WINE_LOCALE=de_DE.UTF-8";
    BOOL lossy = FALSE;
    const std::wstring wide = test_support::W(kLodz + "\\" + kIvan);
    char narrow[64];
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, &lossy);
    EXPECT_TRUE(lossy);
}

TEST(UnicodePaths, FilesAreCreatedListedReplacedAndRemovedWhereTheNameSays) {
    WideFolder root;
    const std::string dir = root.Sub(kLodz + "\\" + kIvan);
    const std::string target = dir + "MIRVEL.DOT";
    const std::string other = dir + "\xC5\xBB\xC3\xB3\xC5\x82w.txt";  // Żółw.txt

    ASSERT_TRUE(files::DirectoryExists(dir));
    ASSERT_TRUE(Write(target, "release 1"));
    ASSERT_TRUE(Write(other, "other"));
    EXPECT_TRUE(files::FileExists(target));
    EXPECT_EQ(ReadWhole(target), "release 1");
    EXPECT_EQ(files::SameFile(target, target), true);
    EXPECT_EQ(files::SameFile(target, other), false);
    EXPECT_TRUE(files::FreeSpace(dir).has_value());

    std::vector<std::string> listed = files::ListFiles(dir, "*");
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"MIRVEL.DOT", "\xC5\xBB\xC3\xB3\xC5\x82w.txt"}));

    // A replacement through a temporary file beside the target, as the update does it.
    const std::string temp = TemporaryNameBeside(target);
    ASSERT_TRUE(Write(temp, "release 2"));
    ASSERT_TRUE(files::ReplaceWith(temp, target));
    EXPECT_EQ(ReadWhole(target), "release 2");

    // A temporary file a cut-short run left is found and removed in this folder too.
    ASSERT_TRUE(Write(TemporaryNameBeside(target), "left"));
    RemoveLeftTemporaries(target);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"MIRVEL.DOT", "\xC5\xBB\xC3\xB3\xC5\x82w.txt"}));

    EXPECT_TRUE(files::Remove(other));
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"MIRVEL.DOT"}));
    // Nothing went to a look-alike folder.
    EXPECT_EQ(NamesIn(root.path()), (std::vector<std::string>{kLodz}));
}

// Bytes that are not UTF-8 (here "Łódź" in code page 1250, as an 8-bit call would have given it) fail
// the operation: they never become a name of their own, nor a look-alike of another.
TEST(UnicodePaths, APathThatIsNotUtf8FailsAndTouchesNothing) {
    WideFolder root;
    const std::string dir = root.Sub(kLodz);
    ASSERT_TRUE(Write(dir + "MIRVEL.DOT", "kept"));
    const std::string cp1250 = root.path() +
                               "\xA3\xF3"
                               "d\x9F\\";

    EXPECT_FALSE(files::CreateNew(cp1250 + "MIRVEL.DOT").IsOpen());
    EXPECT_FALSE(files::CreateNew(dir + "\xA3.txt").IsOpen());
    EXPECT_FALSE(files::FileExists(cp1250 + "MIRVEL.DOT"));
    EXPECT_FALSE(files::DirectoryExists(cp1250));
    EXPECT_FALSE(files::OpenForReading(cp1250 + "MIRVEL.DOT", files::ReadShare::ReadOnly).IsOpen());
    EXPECT_FALSE(files::Remove(cp1250 + "MIRVEL.DOT"));
    EXPECT_FALSE(files::ReplaceWith(dir + "MIRVEL.DOT", cp1250 + "MIRVEL.DOT"));
    EXPECT_FALSE(files::FreeSpace(cp1250).has_value());
    EXPECT_TRUE(files::ListFiles(cp1250, "*").empty());

    EXPECT_EQ(NamesIn(root.path()), (std::vector<std::string>{kLodz}));
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"MIRVEL.DOT"}));
    EXPECT_EQ(ReadWhole(dir + "MIRVEL.DOT"), "kept");
}

}  // namespace
