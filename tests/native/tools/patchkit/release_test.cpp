// patchkit release add|replace|remove on a copy of the sample family's data folder and a scratch
// archive: what changes, what is refused, and that a refusal writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/identify.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "native/support/run_patchkit.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/data_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::RunPatchkit;

std::string SampleFile(int entry, int release, const std::string& name) {
    return patchkit::ArchivePath(std::string(PATCHER_BINARY_DIR) + "/sample-family", entry, release, name);
}

// Every file under a folder, by relative path, with its content.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    if (!fs::exists(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = test_support::Read(e.path().string());
    return files;
}

class ReleaseCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data_);
        for (const char* name : {"family.txt", "catalogue.inc"})
            fs::copy_file(std::string(PATCHER_BINARY_DIR) + "/sample-data/" + name, data_ + "/" + name);
    }

    Outcome Release(std::vector<std::string> words) {
        std::vector<std::string> args = {"release", words.at(0), "--data", data_, "--archive", archive_};
        args.insert(args.end(), words.begin() + 1, words.end());
        return RunPatchkit(args);
    }
    // A file named as the entry's file, with the given content, in a folder of its own.
    std::string NewFile(const std::string& name, const std::string& bytes) {
        const std::string dir = scratch_ / ("new" + std::to_string(++files_));
        fs::create_directories(dir);
        test_support::Write(dir + "/" + name, bytes);
        return dir + "/" + name;
    }
    // The identification a catalogue in the data folder gives the file.
    Identification Identify(int entry, const std::string& path) {
        std::string error;
        std::optional<patchkit::CatalogueData> data = patchkit::LoadCatalogue(data_, error);
        EXPECT_TRUE(data) << error;
        patchkit::CatalogueInUse inUse(data.value_or(patchkit::CatalogueData{}));
        return IdentifyReleaseDetailed(entry, path);
    }

    test_support::ScratchFolder scratch_;
    const std::string data_ = scratch_ / "data";
    const std::string archive_ = scratch_ / "archive";
    int files_ = 0;
};

std::string Bytes(std::size_t size, unsigned seed) {
    std::string b(size, '\0');
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return b;
}

// Adding a release and removing it again leaves the data folder as it was; on the way, the new
// release is the entry's current one with the size, pieces and name that the file and --name give.
TEST_F(ReleaseCommand, AddThenRemoveRoundTrips) {
    const auto before = Snapshot(data_);
    const std::string file = NewFile("slownik.dat", Bytes(2300000, 1));  // letter case of the name is free
    Outcome added = Release({"add", "--name", "4.5", "35", file});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("entry 35 (SLOWNIK.DAT): release 5 added"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("size 2300000 bytes"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("pieces 2 (SLOWNIKDAT1, SLOWNIKDAT2)"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("release name 4.5"), std::string::npos) << added.out;
    EXPECT_EQ(test_support::Read(archive_ + "/35/05/SLOWNIK.DAT"), Bytes(2300000, 1));

    std::string error;
    std::optional<patchkit::DataFolder> data = patchkit::LoadDataFolder(data_, error);
    ASSERT_TRUE(data) << error;  // family.txt and catalogue.inc agree
    EXPECT_EQ(data->catalogue.rows[34].currentRelease, 5);
    EXPECT_EQ(data->catalogue.rows[34].releaseName, "4.5");
    EXPECT_EQ(Identify(35, file).release, 5);
    EXPECT_EQ(Identify(35, SampleFile(35, 4, "SLOWNIK.DAT")).match, ReleaseMatch::Older);

    Outcome removed = Release({"remove", "35"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("release name 4.1 (as the archive recorded it)"), std::string::npos)
        << removed.out;
    EXPECT_EQ(Snapshot(data_), before);
    EXPECT_FALSE(fs::exists(archive_ + "/35/05/SLOWNIK.DAT"));
}

// Without --name, add counts the last number up and replace keeps the name; a one-piece entry whose
// file outgrows a piece gets two piece names.
TEST_F(ReleaseCommand, NamesAndPiecesFollowTheNewFile) {
    Outcome added = Release({"add", "30", NewFile("MVLISTY.DOT", Bytes(kPieceLimit + 10, 2))});
    ASSERT_EQ(added.status, 0) << added.err;
    std::string error;
    std::optional<patchkit::CatalogueData> data = patchkit::LoadCatalogue(data_, error);
    ASSERT_TRUE(data) << error;
    const patchkit::CatalogueRow& row = data->rows[29];
    EXPECT_EQ(row.pieceNames[0] + " " + row.pieceNames[1], "MVLISTYDOT1 MVLISTYDOT2");
    const std::string derivedName = row.releaseName;

    Outcome replaced = Release({"replace", "30", NewFile("MVLISTY.DOT", Bytes(5000, 3))});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    data = patchkit::LoadCatalogue(data_, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->rows[29].releaseName, derivedName);
    EXPECT_EQ(data->rows[29].pieceNames[1], "");
    EXPECT_EQ(data->rows[29].sizes[data->rows[29].currentRelease - 1], 5000);
}

// A sampled entry's new release of the same size as an archived one gets samples that tell the two
// apart, however little they differ.
TEST_F(ReleaseCommand, SampledLookAlikesInTheArchiveAreToldApart) {
    std::string release5 = test_support::Read(SampleFile(9, 5, "MVSPELL.DLL"));
    fs::create_directories(archive_ + "/09/05");
    test_support::Write(archive_ + "/09/05/MVSPELL.DLL", release5);
    std::string next = release5;
    next[next.size() / 3] ^= 0x01;
    const std::string file = NewFile("MVSPELL.DLL", next);
    Outcome added = Release({"add", "9", file});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(Identify(9, file).release, 6);
    EXPECT_EQ(Identify(9, archive_ + "/09/05/MVSPELL.DLL").release, 5);
    EXPECT_EQ(Identify(9, SampleFile(9, 2, "MVSPELL.DLL")).release, 2);
}

// Each refusal: exit 1, a message naming what is wrong, and the data folder and archive untouched.
TEST_F(ReleaseCommand, RefusalsWriteNothing) {
    fs::create_directories(archive_ + "/35/04");
    test_support::Write(archive_ + "/35/04/SLOWNIK.DAT",
                        test_support::Read(SampleFile(35, 4, "SLOWNIK.DAT")));
    struct Case {
        const char* what;
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {"a 12th release", {"add", "17", NewFile("MVEDYTOR.EXE", Bytes(1000, 4))}, "already has release 11"},
        {"more than two pieces",
         {"add", "35", NewFile("SLOWNIK.DAT", Bytes(2 * kPieceLimit + 1, 5))},
         "more than 2 pieces of 2097152 bytes"},
        {"identical to an older release",
         {"add", "35", NewFile("SLOWNIK.DAT", test_support::Read(SampleFile(35, 2, "SLOWNIK.DAT")))},
         "identical to release 2"},
        {"identical to the archived current release",
         {"add", "35", NewFile("SLOWNIK.DAT", test_support::Read(SampleFile(35, 4, "SLOWNIK.DAT")))},
         "identical to release 4"},
        {"another entry's file name",
         {"add", "34", NewFile("SLOWNIK.DAT", Bytes(1000, 6))},
         "entry 34's file is named FRAZY.DAT"},
        {"a release name that is no dotted number",
         {"add", "--name", "five", "35", NewFile("SLOWNIK.DAT", Bytes(1000, 7))},
         "release name"},
        {"the only release of an entry", {"remove", "23"}, "keeps one release"},
        {"a missing file", {"add", "35", scratch_ / "nowhere/SLOWNIK.DAT"}, "No such file or directory"},
        {"an empty file", {"add", "35", NewFile("SLOWNIK.DAT", "")}, "is empty"},
        {"a release number past nine digits",
         {"add", "--name", "4.1234567890", "35", NewFile("SLOWNIK.DAT", Bytes(1000, 9))},
         "release name"},
    };
    const auto data = Snapshot(data_), archive = Snapshot(archive_);
    for (const Case& c : cases) {
        Outcome o = Release(c.words);
        EXPECT_EQ(o.status, 1) << c.what << ": " << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << ": " << o.err;
        EXPECT_EQ(Snapshot(data_), data) << c.what;
        EXPECT_EQ(Snapshot(archive_), archive) << c.what;
    }
}

// A data folder whose catalogue is not its description's is refused before anything is planned.
TEST_F(ReleaseCommand, RefusesADataFolderThatDisagreesWithItself) {
    std::string family = test_support::Read(data_ + "/family.txt");
    family.replace(family.find("name 4.1"), 8, "name 4.9");
    test_support::Write(data_ + "/family.txt", family);
    Outcome o = Release({"add", "35", NewFile("SLOWNIK.DAT", Bytes(1000, 8))});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("entry 35: release names differ"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(archive_));
}

}  // namespace
