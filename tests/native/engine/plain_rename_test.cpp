// Renaming a freshly written file over a name in a folder others may write into: whatever is planted
// under the new name is replaced itself, and a planted file under the written one's name is not moved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/file_layer.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::Read;
using test_support::Write;

// The folder holds "new" (the file written, or what was planted there instead), maybe something under
// "name" (the shortcut's name), and "outside/sentinel", what a planted link leads to.
class PlainRename : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directory(scratch_.path() / "outside");
        Write(Sentinel(), "sentinel");
    }
    std::string At(const std::string& name) const { return scratch_ / name; }
    std::string Sentinel() const { return At("outside/sentinel"); }

protected:
    test_support::ScratchFolder scratch_;
};

struct Case {
    const char* what;
    std::function<void(const PlainRename&)> plant;  // what stands under "name" (and "new") first
    bool renamed;
    std::vector<std::string> names;  // the folder afterwards
};

TEST_F(PlainRename, ReplacesWhateverTheNameIsItselfAndNeverWhatALinkLeadsTo) {
    const auto writtenNew = [](const PlainRename& t) { Write(t.At("new"), "written"); };
    const Case cases[] = {
        {"no file under the name", writtenNew, true, {"name", "outside"}},
        {"a file under the name",
         [&](const PlainRename& t) {
             writtenNew(t);
             Write(t.At("name"), "old");
         },
         true,
         {"name", "outside"}},
        {"a link to a file under the name",
         [&](const PlainRename& t) {
             writtenNew(t);
             fs::create_symlink(t.Sentinel(), t.At("name"));
         },
         true,
         {"name", "outside"}},
        {"a link to a folder under the name",
         [&](const PlainRename& t) {
             writtenNew(t);
             fs::create_directory_symlink(t.At("outside"), t.At("name"));
         },
         true,
         {"name", "outside"}},
        // The rename fails: the file written is not left beside the name.
        {"a folder with a file in it under the name",
         [&](const PlainRename& t) {
             writtenNew(t);
             fs::create_directory(t.At("name"));
             Write(t.At("name/kept"), "kept");
         },
         false,
         {"name", "outside"}},
        // Not a plain file of one name where its name says: left alone.
        {"a link planted under the written name",
         [](const PlainRename& t) { fs::create_symlink(t.Sentinel(), t.At("new")); },
         false,
         {"new", "outside"}},
        {"a second name of the sentinel under the written name",
         [](const PlainRename& t) { fs::create_hard_link(t.Sentinel(), t.At("new")); },
         false,
         {"new", "outside"}},
        {"a FIFO under the written name",
         [](const PlainRename& t) { ASSERT_EQ(::mkfifo(t.At("new").c_str(), 0600), 0); },
         false,
         {"new", "outside"}},
        {"nothing under the written name", [](const PlainRename&) {}, false, {"outside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"new", "name"}) fs::remove_all(scratch_.path() / name);
        c.plant(*this);

        EXPECT_EQ(files::RenamePlainOver(At("new"), At("name")), c.renamed);

        EXPECT_EQ(scratch_.Names(), c.names);
        if (c.renamed) {
            EXPECT_FALSE(fs::is_symlink(At("name")));
            EXPECT_EQ(Read(At("name")), "written");
        }
        EXPECT_EQ(test_support::NamesIn(scratch_.path() / "outside"), std::vector<std::string>{"sentinel"});
        EXPECT_EQ(Read(Sentinel()), "sentinel");
    }
}

TEST_F(PlainRename, RefusesANameInAnotherFolderAndLeavesTheFileWritten) {
    Write(At("new"), "written");
    EXPECT_FALSE(files::RenamePlainOver(At("new"), At("outside/sentinel")));
    EXPECT_EQ(Read(At("new")), "written");
    EXPECT_EQ(Read(Sentinel()), "sentinel");
}

// A crash test rebuilds the disk from the recording: the rename is a replacement there, and a failed
// one is followed by the removal of the file written.
TEST_F(PlainRename, IsRecordedAsAReplacementAndAFailedOneAsARemovalToo) {
    Write(At("new"), "written");
    Write(At("again"), "again");
    fs::create_directory(At("folder"));
    Write(At("folder/kept"), "kept");

    files::StartRecording();
    files::RenamePlainOver(At("new"), At("name"));
    files::RenamePlainOver(At("again"), At("folder"));
    const std::vector<files::RecordedOp> ops = files::StopRecording();

    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, files::RecordedKind::Replace);
    EXPECT_TRUE(ops[0].ok);
    EXPECT_EQ(ops[0].path, At("new"));
    EXPECT_EQ(ops[0].to, At("name"));
    EXPECT_EQ(ops[1].kind, files::RecordedKind::Replace);
    EXPECT_FALSE(ops[1].ok);
    EXPECT_EQ(ops[2].kind, files::RecordedKind::Remove);
    EXPECT_TRUE(ops[2].ok);
    EXPECT_EQ(ops[2].path, At("again"));
}

}  // namespace
