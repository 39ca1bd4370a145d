// The clean-up of temporary files that cut-short runs left (~upd<16 hex>.tmp), in a folder where someone
// else may have planted things under such names: only a plain file of the name is deleted, never what a
// link leads to. Under Wine a Unix symlink looks like a plain file to every Win32 call, attributes
// included; the tests plant real ones, from the Unix side.
#include <gtest/gtest.h>

#include "engine/file_layer.h"
#include "engine/temporary_file.h"
#include "win/support/wide_folder.h"

namespace {

using test_support::NamesIn;
using test_support::ReadWhole;
using test_support::RunUnix;
using test_support::UnixFolder;
using test_support::WriteWhole;

constexpr char kPlanted[] = "~upd0123456789abcdef.tmp";

// A product folder and, beside it, a folder outside the installation holding a file that must survive.
class PlantedNames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(test_support::W(root_.Windows("product")).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(test_support::W(root_.Windows("outside")).c_str(), nullptr));
        ASSERT_TRUE(WriteWhole(root_.Windows("outside/sentinel.txt"), "sentinel"));
        ASSERT_TRUE(WriteWhole(root_.Windows("product/MIRVEL.DOT"), "product"));
    }

    void Plant(const std::string& how, const std::string& target, const std::string& name) {
        ASSERT_EQ(RunUnix(how + " " + target + " " + root_.Unix("product/" + name)), 0) << how;
    }
    std::string Product(const std::string& name = "") const { return root_.Windows("product/" + name); }

    UnixFolder root_;
};

// Each planted thing under a temporary file's name, and what must become of it.
struct PlantCase {
    const char* what;
    const char* how;     // the Unix command that plants it, given its target and its path
    const char* target;  // relative to the scratch folder
};

const PlantCase kPlants[] = {
    {"a symlink to a file outside the installation", "/bin/ln -s", "outside/sentinel.txt"},
    {"a symlink to the product's own file beside it", "/bin/ln -s", "product/MIRVEL.DOT"},
    {"a hard link to a file outside the installation", "/bin/ln", "outside/sentinel.txt"},
};

TEST_F(PlantedNames, ALinkUnderATemporaryNameIsNeverRemovedNorItsTarget) {
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        Plant(c.how, root_.Unix(c.target), kPlanted);
        EXPECT_FALSE(files::RemovePlainFile(Product(kPlanted)));
        RemoveLeftTemporaries(Product("MIRVEL.DOT"));
        EXPECT_EQ(ReadWhole(root_.Windows("outside/sentinel.txt")), "sentinel");
        EXPECT_EQ(ReadWhole(Product("MIRVEL.DOT")), "product");
        EXPECT_EQ(NamesIn(root_.Windows("outside/")), std::vector<std::string>{"sentinel.txt"});
        ASSERT_EQ(RunUnix("/bin/rm " + root_.Unix(std::string("product/") + kPlanted)), 0);
    }
}

// What a cut-short run really left goes, beside a planted link that stays; a folder of such a name and
// files of other names stay too.
TEST_F(PlantedNames, PlainLeftoversGoAndNothingElse) {
    Plant("/bin/ln -s", root_.Unix("outside/sentinel.txt"), kPlanted);
    const std::string left = TemporaryNameBeside(Product("MIRVEL.DOT"));
    ASSERT_TRUE(WriteWhole(left, "left by a cut-short run"));
    ASSERT_TRUE(CreateDirectoryW(test_support::W(Product("~updfedcba9876543210.tmp")).c_str(), nullptr));
    ASSERT_TRUE(WriteWhole(Product("~upd0123.tmp"), "not a name of ours"));

    RemoveLeftTemporaries(Product("MIRVEL.DOT"));

    EXPECT_EQ(NamesIn(Product()),
              (std::vector<std::string>{"MIRVEL.DOT", "~upd0123.tmp", kPlanted, "~updfedcba9876543210.tmp"}));
    EXPECT_EQ(ReadWhole(root_.Windows("outside/sentinel.txt")), "sentinel");
}

TEST_F(PlantedNames, RemovePlainFileRemovesAPlainFileAndRefusesAFolderOrNothing) {
    ASSERT_TRUE(WriteWhole(Product("plain.tmp"), "x"));
    EXPECT_TRUE(files::RemovePlainFile(Product("plain.tmp")));
    EXPECT_FALSE(files::RemovePlainFile(Product("plain.tmp")));
    ASSERT_TRUE(CreateDirectoryW(test_support::W(Product("folder")).c_str(), nullptr));
    EXPECT_FALSE(files::RemovePlainFile(Product("folder")));
    EXPECT_EQ(NamesIn(Product()), (std::vector<std::string>{"MIRVEL.DOT", "folder"}));
}

}  // namespace
