// Identification against real Win32 files: share modes decide whether the CRC pass may read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/identify.h"
#include "win/support/files.h"
#include "win/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

class Win32Identify : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = scratch_ / "identify_share.bin";
        bytes_.resize(100000);
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            bytes_[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
        ASSERT_TRUE(test_support::WriteBytes(path_, bytes_)) << path_;
    }

    const ScratchFolder scratch_;
    std::string path_;
    std::vector<unsigned char> bytes_;
};

TEST_F(Win32Identify, CrcAndSizeOfAPlainFile) {
    ASSERT_EQ(FileSizeOf(path_), 100000);
    std::optional<std::uint32_t> crc = FileCrc32(path_);
    ASSERT_TRUE(crc.has_value());
    EXPECT_EQ(*crc, Crc32UpdatePortable(0, bytes_.data(), bytes_.size()));
}

// Another holder's share mode decides: a writer (even one that lets others read) makes the CRC
// pass fail, so the file is never judged while someone may be changing it; a reader does not.
TEST_F(Win32Identify, AWriterElsewhereMakesIdentificationFail) {
    struct Case {
        DWORD access;
        DWORD share;
        ReleaseMatch expected;
        const char* what;
    } cases[] = {
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, ReleaseMatch::ReadFailed, "writer sharing all"},
        {GENERIC_WRITE, FILE_SHARE_READ, ReleaseMatch::ReadFailed, "writer sharing read"},
        {GENERIC_READ, 0, ReleaseMatch::ReadFailed, "reader sharing nothing"},
        {GENERIC_READ, FILE_SHARE_READ, ReleaseMatch::Unknown, "reader sharing read"},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, ReleaseMatch::Unknown, "reader sharing all"},
    };
    for (const Case& c : cases) {
        HANDLE holder = CreateFileA(path_.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE) << c.what;
        EXPECT_EQ(IdentifyRelease(35, path_), c.expected) << c.what;
        CloseHandle(holder);
    }
    EXPECT_EQ(IdentifyRelease(35, path_), ReleaseMatch::Unknown);
}

TEST(Win32IdentifyMissing, MissingFileAndDirectory) {
    const ScratchFolder scratch;
    EXPECT_EQ(IdentifyRelease(35, scratch / "no such file.bin"), ReleaseMatch::ReadFailed);
    EXPECT_EQ(FileSizeOf(scratch / "no such file.bin"), -1);
    EXPECT_EQ(IdentifyRelease(35, scratch.Dir()), ReleaseMatch::ReadFailed);
    EXPECT_EQ(FileSizeOf(scratch.Dir()), -1);
}

// The 32-bit build folds with PCLMUL where the processor has it; both paths agree.
TEST(Win32Crc, FoldingAgreesWithThePortablePath) {
    std::vector<unsigned char> data(70000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    for (std::size_t n : {0u, 63u, 64u, 65u, 1000u, 8192u, 70000u})
        EXPECT_EQ(Crc32(data.data(), n), Crc32UpdatePortable(0, data.data(), n)) << n;
    RecordProperty("clmul", Crc32UsesClmul() ? "yes" : "no");
}

}  // namespace
