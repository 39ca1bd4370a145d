// The query commands that scripts and the build ask instead of spelling facts of their own: the text
// ids' names (text-ids) and where a release archive keeps a file (archive-path).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "data/text_ids.h"
#include "native/support/run_patchkit.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/text_ids_header.h"
#include "tools/patchkit/text_table_generator.h"

namespace {

using test_support::Outcome;
using test_support::RunPatchkit;

// kData is the data folder in the source tree, the one whose ids the text-ids tests compare with
// the TextId values compiled into this test; kSampleData is a data folder in the build tree, used
// by the archive and entry queries.
const std::string kData = std::string(PATCHER_SOURCE_DIR) + "/data";
const std::string kSampleData = std::string(PATCHER_BINARY_DIR) + "/sample-data";

// The header `patchkit texts` writes reads back as the names and ids of its source, in id order.
TEST(TextIdsHeader, ReadsBackWhatTheGeneratorWrites) {
    // The source gives the ids out of order (9, 5, 300), each with a name line and a pl line,
    // while the header must read back sorted by id. The test therefore checks the order the header
    // is written in as well as the parser.
    const auto generated = patchkit::GenerateTextTable(
        "9 name Ninth_1\n9 pl \"a\"\n5 name Fifth\n5 pl \"b\"\n300 name Last\n300 pl \"c\"\n", "t.txt");
    // An empty error string is how the generator reports that it accepted the input.
    ASSERT_EQ(generated.error, "");
    std::string error;
    // The parser returns an empty optional on refusal and leaves the reason in error, which the
    // assertion prints.
    auto ids = patchkit::ParseTextIdsHeader(generated.ids, error);
    ASSERT_TRUE(ids) << error;
    ASSERT_EQ(ids->size(), 3u);
    EXPECT_EQ((*ids)[0].name, "Fifth");
    EXPECT_EQ((*ids)[0].id, 5);
    EXPECT_EQ((*ids)[1].name, "Ninth_1");
    EXPECT_EQ((*ids)[1].id, 9);
    EXPECT_EQ((*ids)[2].name, "Last");
    EXPECT_EQ((*ids)[2].id, 300);
}

TEST(TextIdsHeader, RefusesWhatIsNotTheGeneratedEnum) {
    struct Case {
        const char* what;
        const char* header;
        const char* error;
    };
    const Case cases[] = {
        {"no enum", "#pragma once\nenum class Other : int {\n    A = 1,\n};\n", "no enum class TextId"},
        {"cut off", "enum class TextId : int {\n    A = 1,\n", "does not end"},
        {"a value that is no number", "enum class TextId : int {\n    A = B,\n};\n", "line 2"},
        {"a name that is no identifier", "enum class TextId : int {\n    A = 1,\n    2A = 2,\n};\n",
         "line 3"},
        {"no name", "enum class TextId : int {\n    = 4,\n};\n", "line 2"},
        {"id 0", "enum class TextId : int {\n    Zero = 0,\n};\n", "line 2"},
    };
    // The trace carries the case's description into any failure, since all cases run through the
    // same two expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(patchkit::ParseTextIdsHeader(c.header, error));
        // Only a fragment is matched, so the message may carry more context, such as a file name,
        // without breaking the case.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Every id the installer is compiled with, with its name, in ascending order; and the numbers of
// names asked for, in the order asked.
TEST(TextIdsCommand, ListsTheCompiledIdsByName) {
    // With no names asked for, text-ids prints one "Name id" line for every id in the header.
    const Outcome all = RunPatchkit({"text-ids", "--data", kData});
    ASSERT_EQ(all.status, 0) << all.err;
    std::istringstream lines(all.out);
    std::string name;
    int id = 0, previous = 0, count = 0;
    // Extraction stops at the end of the output or at the first word that is not followed by a
    // number.
    while (lines >> name >> id) {
        // A strictly greater id rules out duplicates as well as descending order; previous starts
        // at 0, which any accepted id exceeds.
        EXPECT_GT(id, previous) << name;
        previous = id;
        ++count;
    }
    // eof is set only if the loop ended because the input ran out, not because a line failed to
    // read as a name and a number.
    EXPECT_TRUE(lines.eof()) << all.out;
    // This is only a floor, so the exact number of ids is not pinned.
    EXPECT_GE(count, 20);
    // The three names are looked up against the values the compiler gave them, so the command's
    // reading of the header must agree with the compiler's.
    for (const auto& [n, value] : {std::pair{"Cancel", TextId::Cancel}, std::pair{"Welcome", TextId::Welcome},
                                   std::pair{"FileOpenError", TextId::FileOpenError}})
        EXPECT_NE(all.out.find(std::string(n) + " " + std::to_string(static_cast<int>(value)) + "\n"),
                  std::string::npos)
            << n;

    // Names and the --data option may be interleaved. The output is one bare number per name, in
    // the order asked: UpdateFailed first, then Welcome.
    const Outcome some = RunPatchkit({"text-ids", "UpdateFailed", "--data", kData, "Welcome"});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.out, std::to_string(static_cast<int>(TextId::UpdateFailed)) + "\n" +
                            std::to_string(static_cast<int>(TextId::Welcome)) + "\n");
}

TEST(TextIdsCommand, RefusesAnUnknownNameOrHeader) {
    // One unknown name fails the whole command: status 1 and nothing on standard output, not even
    // the number of Welcome asked for before it.
    const Outcome unknown = RunPatchkit({"text-ids", "--data", kData, "Welcome", "NoSuchText"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("no text id named NoSuchText"), std::string::npos) << unknown.err;

    test_support::ScratchFolder dir;
    std::filesystem::create_directory(dir / "data");
    // The header is cut off before its closing line; the command's message prefixes the parser's
    // refusal with the file's path.
    test_support::Write(dir / "data/text_ids.h", "enum class TextId : int {\n    Welcome = 271\n");
    const Outcome cut = RunPatchkit({"text-ids", "--data", dir / "data"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find(dir / "data/text_ids.h: enum class TextId does not end"), std::string::npos)
        << cut.err;

    // A data folder that does not exist gives status 1 and the system's message for a missing
    // file.
    const Outcome missing = RunPatchkit({"text-ids", "--data", dir / "none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

// The layout is pinned here by literal paths: two digits each, the file named as the catalogue does.
TEST(ArchivePathCommand, SpellsTheArchiveLayout) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // A path is the archive root, then the entry and the release each padded to two digits, then
    // the entry's file name: entry 35, release 4 under /a/archive gives
    // /a/archive/35/04/SLOWNIK.DAT. Entry 36 and release 12 are out of range, "x" is no number and
    // a missing release leaves too few words. Each of these is a usage error with no output, while
    // an unreadable data folder gives status 1.
    const Case cases[] = {
        {{"archive-path", "--data", kSampleData, "/a/archive", "35", "4"},
         0,
         "/a/archive/35/04/SLOWNIK.DAT\n"},
        {{"archive-path", "--data", kSampleData, "rel", "1", "11"}, 0, "rel/01/11/MIRVEL.EXE\n"},
        {{"archive-path", "--data", kSampleData, "a", "36", "1"}, patchkit::kUsageError, ""},
        {{"archive-path", "--data", kSampleData, "a", "1", "12"}, patchkit::kUsageError, ""},
        {{"archive-path", "--data", kSampleData, "a", "1", "x"}, patchkit::kUsageError, ""},
        {{"archive-path", "--data", kSampleData, "a", "1"}, patchkit::kUsageError, ""},
        {{"archive-path", "--data", "/no/such/data", "a", "1", "1"}, 1, ""},
    };
    for (const Case& c : cases) {
        // args[4] is the entry word, so several cases share a trace label such as "1".
        SCOPED_TRACE(c.args[4]);
        const Outcome o = RunPatchkit(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
    }
}

// What the build reads of an entry: one "KEY VALUE" line each, titles as C string bodies.
TEST(EntryFactsCommand, GivesTheBuildItsLines) {
    const Outcome o = RunPatchkit({"entry-facts", "--data", kSampleData, "35"});
    ASSERT_EQ(o.status, 0) << o.err;
    // Each fragment is searched for anywhere in the output, so the order of the lines is not
    // pinned, except that the two piece lines must be adjacent. The recipe-line fragment stops at
    // "size ", leaving the size value unchecked.
    for (const char* line :
         {"file-name SLOWNIK.DAT\n", "release-name 4.1\n", "title-pl Mirvel S\\263ownik Niemiecko-Polski\n",
          "title-en Mirvel German-Polish Dictionary\n", "release 35/04/SLOWNIK.DAT\n",
          "piece SLOWNIKDAT1\npiece SLOWNIKDAT2\n", "recipe-line entry 35 SLOWNIK.DAT current 4 size "})
        EXPECT_NE(o.out.find(line), std::string::npos) << line << " in\n" << o.out;
    // entry-pieces says the same of the pieces, for the scripts that read it.
    const Outcome pieces = RunPatchkit({"entry-pieces", "--data", kSampleData, "35"});
    // Unlike entry-facts, this output is pinned exactly: the release path relative to the archive
    // root, then one line per piece.
    EXPECT_EQ(pieces.out, "release 35/04/SLOWNIK.DAT\npiece SLOWNIKDAT1\npiece SLOWNIKDAT2\n");

    // Entry 36 is out of the sample's range, which is a usage error; a missing data folder gives
    // exit status 1.
    EXPECT_EQ(RunPatchkit({"entry-facts", "--data", kSampleData, "36"}).status, patchkit::kUsageError);
    EXPECT_EQ(RunPatchkit({"entry-facts", "--data", "/no/such/data", "35"}).status, 1);
}

}  // namespace
