#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_layer.h"
#include "native/support/scratch_folder.h"

namespace {

using files::RecordedKind;

struct Expected {
    RecordedKind kind;
    bool ok;
    std::uint64_t file;
    std::string path;  // relative to the folder
    std::string to;
    std::uint64_t offset;
    std::string bytes;
};

// A file's number outlives its handle: the system hands the same descriptor to the next file, and the
// writes to that one must not be taken for the first one's. Writes land where the file position
// stands, after a seek too; failed operations are kept, marked.
TEST(FileLayerRecording, KeepsEveryChangeInOrderWithWhereItWent) {
    const test_support::ScratchFolder scratch;
    const std::string dir = scratch.Dir();
    const std::string a = dir + "a.tmp", b = dir + "b.tmp";

    files::StartRecording();
    files::File first = files::CreateNew(a);
    files::WriteAll(first, "abc", 3);
    files::Close(first);
    files::File second = files::CreateNew(b);
    const files::Piece pieces[] = {{"de", 2}, {"fgh", 3}};
    files::WriteGather(second, pieces, 2);
    files::Seek(second, 1);
    files::WriteAll(second, "Z", 1);
    files::Flush(second);
    files::Close(second);
    files::CreateNew(a);  // exists: fails
    files::ReplaceWith(b, a);
    files::Remove(b);  // gone by now: fails
    files::ListFiles(dir, "*.tmp");
    std::vector<files::RecordedOp> ops = files::StopRecording();
    files::Remove(a);  // not recorded any more

    const Expected expected[] = {
        {RecordedKind::Create, true, 1, "a.tmp", "", 0, ""},
        {RecordedKind::Write, true, 1, "a.tmp", "", 0, "abc"},
        {RecordedKind::Close, true, 1, "a.tmp", "", 0, ""},
        {RecordedKind::Create, true, 2, "b.tmp", "", 0, ""},
        {RecordedKind::Write, true, 2, "b.tmp", "", 0, "defgh"},
        {RecordedKind::Write, true, 2, "b.tmp", "", 1, "Z"},
        {RecordedKind::Flush, true, 2, "b.tmp", "", 0, ""},
        {RecordedKind::Close, true, 2, "b.tmp", "", 0, ""},
        {RecordedKind::Create, false, 0, "a.tmp", "", 0, ""},
        {RecordedKind::Replace, true, 0, "b.tmp", dir + "a.tmp", 0, ""},
        {RecordedKind::Remove, false, 0, "b.tmp", "", 0, ""},
        {RecordedKind::List, true, 0, "", "*.tmp", 0, ""},
    };
    ASSERT_EQ(ops.size(), std::size(expected));
    for (std::size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_EQ(ops[i].kind, e.kind);
        EXPECT_EQ(ops[i].ok, e.ok);
        EXPECT_EQ(ops[i].file, e.file);
        EXPECT_EQ(ops[i].path, dir + e.path);
        EXPECT_EQ(ops[i].to, e.to);
        EXPECT_EQ(ops[i].offset, e.offset);
        EXPECT_EQ(std::string(ops[i].bytes.begin(), ops[i].bytes.end()), e.bytes);
    }
    EXPECT_EQ(ops.back().names, std::vector<std::string>{"a.tmp"});
}

}  // namespace
