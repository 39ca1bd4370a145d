// The atomic writer and the several-file change under injected faults: whichever file operation fails,
// the files are either wholly new (the failure was recovered from, as a taken temporary name is) or
// as they were before, and no temporary stays behind.
#include <gtest/gtest.h>

#include "engine/file_layer.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/file_transaction.h"

namespace {

using test_support::ScratchFolder;

TEST(AtomicWrite, AFailureAtAnyStepLeavesTheTargetAsItWas) {
    for (bool existed : {false, true}) {
        for (std::uint64_t nth = 1;; ++nth) {
            ScratchFolder dir;
            if (existed) test_support::Write(dir / "out", "old");
            std::string error;
            files::InjectFault(nth, false);
            const bool ok =
                patchkit::WriteFileAtomically(dir / "out", std::string_view("new content"), error);
            const bool hit = files::CallsSinceInjection() >= nth;
            files::InjectFault(0, false);
            if (!hit) ASSERT_TRUE(ok) << error;
            if (ok) {
                EXPECT_EQ(test_support::Read(dir / "out"), "new content");
                EXPECT_EQ(dir.Names(), std::vector<std::string>{"out"});
                if (!hit) break;
                continue;
            }
            EXPECT_NE(error.find("cannot write " + (dir / "out")), std::string::npos) << error;
            EXPECT_EQ(dir.Names(), existed ? std::vector<std::string>{"out"} : std::vector<std::string>{})
                << "fault " << nth;
            if (existed) EXPECT_EQ(test_support::Read(dir / "out"), "old") << "fault " << nth;
        }
    }
}

// Three files: one replaced, one made new in a folder that does not exist yet, one removed.
TEST(FileChanges, AllOrNothingUnderAnyOneFault) {
    for (std::uint64_t nth = 1;; ++nth) {
        ScratchFolder dir;
        test_support::Write(dir / "family.txt", "old family");
        test_support::Write(dir / "gone.txt", "to be removed");
        const std::vector<patchkit::FileChange> changes = {
            {dir / "archive/05/FILE.DAT", "new release"},
            {dir / "gone.txt", std::nullopt},
            {dir / "family.txt", "new family"},
        };
        std::string error;
        files::InjectFault(nth, false);
        const bool ok = patchkit::ApplyFileChanges(changes, error);
        const bool hit = files::CallsSinceInjection() >= nth;
        files::InjectFault(0, false);
        if (!hit) ASSERT_TRUE(ok) << error;
        if (ok) {
            EXPECT_EQ(test_support::Read(dir / "archive/05/FILE.DAT"), "new release");
            EXPECT_EQ(test_support::Read(dir / "family.txt"), "new family");
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"archive", "family.txt"}));
            if (!hit) break;
            continue;
        }
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"family.txt", "gone.txt"})) << "fault " << nth;
        EXPECT_EQ(test_support::Read(dir / "family.txt"), "old family") << "fault " << nth;
        EXPECT_EQ(test_support::Read(dir / "gone.txt"), "to be removed") << "fault " << nth;
    }
}

}  // namespace
