// The sample family's dictionary as the build made it (dictionary/ of the native build), and
// the record in data/ that describes it.
#include <gtest/gtest.h>

#include <string>

#include "engine/dictionary_patches.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "tools/patchkit/commands.h"

namespace {

using test_support::ScratchFolder;

// The folder holds old/ and new/ SLOWNIK.TXT and the script SLOWNIKSKRYPT.dod, as this file reads
// them.
const std::string kFamily = std::string(PATCHER_BINARY_DIR) + "/dictionary/";

TEST(SampleDictionary, TheCommittedRecordMatchesTheGeneratedReleases) {
    ScratchFolder dir;
    // The record is regenerated with the same name, resource and product as the committed one, so
    // any drift in the texts or the tool shows as a byte difference.
    ASSERT_EQ(patchkit::DictRecord({kFamily + "old/SLOWNIK.TXT", kFamily + "new/SLOWNIK.TXT", "--name",
                                    "SLOWNIK.TXT", "--resource", "SLOWNIKSKRYPT", "--products", "12", "-o",
                                    dir / "record.inc"}),
              0);
    EXPECT_EQ(test_support::Read(dir / "record.inc"),
              test_support::Read(std::string(PATCHER_SOURCE_DIR) + "/data/dictionary_patches.inc"))
        << "regenerate data/dictionary_patches.inc with patchkit dictrecord";
    // --products 12 in the record appears here as product 12, and -1 is not contained.
    ASSERT_EQ(DictionaryPatches().size(), 1u);
    EXPECT_TRUE(DictionaryPatches()[0].Products.Contains(12));
    EXPECT_FALSE(DictionaryPatches()[0].Products.Contains(-1));
}

TEST(SampleDictionary, IsALargeCrLfTextThatTheBuildsScriptPatches) {
    const std::string oldText = test_support::Read(kFamily + "old/SLOWNIK.TXT");
    const std::string newText = test_support::Read(kFamily + "new/SLOWNIK.TXT");
    for (const std::string* text : {&oldText, &newText}) {
        EXPECT_GT(text->size(), 2000000u);
        std::size_t lines = 0;
        for (std::size_t i = 0; i < text->size(); ++i) {
            // Every LF must follow a CR and every CR must precede an LF, so lines counts exactly
            // the CR LF pairs.
            if ((*text)[i] == '\n') {
                ASSERT_TRUE(i > 0 && (*text)[i - 1] == '\r') << "LF without CR at " << i;
                ++lines;
            } else if ((*text)[i] == '\r') {
                ASSERT_TRUE(i + 1 < text->size() && (*text)[i + 1] == '\n') << "CR without LF at " << i;
            }
        }
        EXPECT_GT(lines, 20000u);
        EXPECT_EQ(text->substr(text->size() - 2), "\r\n");
    }

    ScratchFolder dir;
    test_support::Write(dir / "SLOWNIK.TXT", oldText);
    const std::string script = test_support::Read(kFamily + "SLOWNIKSKRYPT.dod");
    // The script is served from memory under the same resource name that the record was made with
    // (--resource SLOWNIKSKRYPT).
    MemoryResources resources;
    resources.Add("SLOWNIKSKRYPT", std::vector<std::uint8_t>(script.begin(), script.end()));
    std::int32_t progress = 0;
    EXPECT_EQ(ApplyDictionaryPatch(dir.Dir(), DictionaryPatches()[0], progress, {}, resources),
              DictionaryPatchResult::Rewritten);
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(test_support::Read(dir / "SLOWNIK.TXT") == newText);
    // A second apply to the now-new file finds nothing to do and reports AlreadyNew rather than
    // rewriting.
    EXPECT_EQ(ApplyDictionaryPatch(dir.Dir(), DictionaryPatches()[0], progress, {}, resources),
              DictionaryPatchResult::AlreadyNew);
}

}  // namespace
