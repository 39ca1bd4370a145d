// The sample product setup: what it records is what the installer finds, for every product and
// scheme; it installs the chosen releases; a bad command line changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/identify.h"
#include "host/install_location.h"
#include "host/shell.h"
#include "registry_fixture.h"
#include "win/support/files.h"
#include "win/support/scratch_folder.h"

namespace {

using namespace test_support;

// Converts a build path to one the Windows side can open: slashes become backslashes and a rooted
// path gets a Z: prefix, so /tmp/a becomes Z:\tmp\a. An empty path comes back empty, because
// path[0] is then the terminator.
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path[0] == '\\' ? "Z:" + path : path;
}

// Runs samplesetup with `args` (already quoted where needed) and returns its exit code.
DWORD RunSampleSetup(const std::string& args) {
    // The program path is quoted because it may hold spaces. The arguments are appended as given,
    // so callers quote their own values.
    std::string commandLine = "\"" + WindowsPath(SAMPLESETUP_EXE) + "\" " + args;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA needs a writable command-line buffer, hence data() on a non-const string.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": " << GetLastError();
        return 9999;
    }
    // 9999 is none of the exit codes the tests expect (0, 1 or 2). A process that fails to start,
    // or is still running after 60 seconds, therefore shows up as a mismatch.
    DWORD code = 9999;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Reads at most the first 64 KiB with one ReadFile call, enough for the few-byte sample files. A
// file that cannot be opened yields "(missing)", which tests compare against to assert that no
// file was copied.
std::string ReadFileBytes(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(missing)";
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    bytes.resize(read);
    return bytes;
}

class SampleSetup : public ::testing::Test {
protected:
    void SetUp() override { ClearFamilyKeys(); }
    void TearDown() override { ClearFamilyKeys(); }

    // A family folder of our own: entry E release R holds ENTRYE.BIN with the text "E/R". No
    // trailing backslash: before a closing quote it would escape the quote.
    std::string MakeFamily() {
        const std::string family = scratch_ / "family";
        CreateDirectoryA(family.c_str(), nullptr);
        // Three entries with two releases each make six files, such as family\35\02\ENTRY35.BIN
        // holding "35/02". Each copied file therefore shows which entry and release it came from.
        for (const char* entry : {"29", "30", "35"}) {
            CreateDirectoryA((family + "\\" + entry).c_str(), nullptr);
            for (const char* release : {"01", "02"}) {
                const std::string dir = family + "\\" + entry + "\\" + release;
                CreateDirectoryA(dir.c_str(), nullptr);
                const std::string file = dir + "\\ENTRY" + entry + ".BIN";
                EXPECT_TRUE(test_support::WriteBytes(file, std::string(entry) + "/" + release)) << file;
            }
        }
        return family;
    }

    // gtest builds a new fixture for each test, so each test gets its own scratch folder.
    const ScratchFolder scratch_;
};

// What the installer must find, for every product in both schemes, whichever hive the setup used.
TEST_F(SampleSetup, InstallerFindsWhatItRecordedForEveryProduct) {
    const char* hives[] = {"hkcu", "hklm", "both"};
    int n = 0;
    // Apps 1 to 13 are used as they are and 14 stands for app id -1; with two schemes that makes
    // 28 setup runs.
    for (std::int32_t app = 1; app <= 14; ++app) {
        const std::int32_t appId = app == 14 ? -1 : app;
        for (const char* scheme : {"old", "new"}) {
            // Cleared on every iteration, not just in SetUp, so no earlier run's record can
            // satisfy the check.
            ClearFamilyKeys();
            // Id -1 always uses hklm. The other ids rotate through the hives by n: app 1 old gets
            // hkcu, app 1 new gets hklm, app 2 old gets both.
            const char* hive = appId == -1 ? "hklm" : hives[n++ % 3];
            // The directory ends in two bytes above 0x7F, so the installer's answer is compared
            // with InCodePage(dir) rather than with dir itself.
            const std::string dir =
                "C:\\Program Files\\Mirvel\\Produkt " + std::to_string(appId) + " \xB3\xF3";
            const std::string args = "--app-id " + std::to_string(appId) + " --dir \"" + dir + "\" --hive " +
                                     hive + " --scheme " + scheme;
            ASSERT_EQ(RunSampleSetup(args), 0u) << args;
            EXPECT_EQ(FindInstallDir(appId), InCodePage(dir)) << args;
            // The new scheme is expected only when it was asked for, and never for id -1, even
            // with --scheme new.
            EXPECT_EQ(UsesNewScheme(appId), appId != -1 && std::string(scheme) == "new") << args;
        }
    }
}

// The product is recorded in hkcu and its scheme marker in hklm. The installer must still report
// the new scheme, and no marker may appear in hkcu.
TEST_F(SampleSetup, MarkerInAnotherHive) {
    ASSERT_EQ(RunSampleSetup("--app-id 7 --dir C:\\Slownik --hive hkcu --scheme new --marker-hive hklm"), 0u);
    EXPECT_TRUE(UsesNewScheme(7));
    EXPECT_EQ(FindInstallDir(7), "C:\\Slownik");
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::CurrentUser, ProductKeyPath(7), SchemeMarkerValueName(7)));
}

TEST_F(SampleSetup, InstallsReleasesIntoTheDirectoryAndWordFolders) {
    const std::string family = MakeFamily();
    const std::string dir = scratch_ / "Mirvel\\Tlumacz";
    const std::string word = scratch_ / "Word Startup";
    // --entry 35:2 names release 2, while --entry 29 takes release 1 from --release 1. The checks
    // below expect entry 35 in --dir and entry 29 only in --word-folder.
    ASSERT_EQ(RunSampleSetup("--app-id 12 --dir \"" + dir + "\" --family \"" + family +
                             "\" --release 1 --entry 35:2 --entry 29 --word-folder \"" + word + "\""),
              0u);
    EXPECT_EQ(ReadFileBytes(dir + "\\ENTRY35.BIN"), "35/02");
    EXPECT_EQ(ReadFileBytes(word + "\\ENTRY29.BIN"), "29/01");
    EXPECT_EQ(ReadFileBytes(dir + "\\ENTRY29.BIN"), "(missing)") << "Word add-ins go to Word's folders";
    EXPECT_EQ(FindInstallDir(12), dir);

    // Without --word-folder: every folder of the machine's Word folder list (here the default one).
    const std::string defaultWord = SpecialFolderPath(kCsidlAppData) + "Microsoft\\Word\\Startup";
    // Same app and directory, now without --word-folder, so entry 30 release 2 is expected in the
    // default start-up folder under the user's application data.
    ASSERT_EQ(RunSampleSetup("--app-id 12 --dir \"" + dir + "\" --family \"" + family + "\" --entry 30:2"),
              0u);
    EXPECT_EQ(ReadFileBytes(defaultWord + "\\ENTRY30.BIN"), "30/02");
}

// The sample family the native build generated: every release the setup installs is the one the
// installer's identification recognises, in the directory and in a Word folder.
TEST_F(SampleSetup, InstallsReleasesOfTheSampleFamily) {
    // FAMILY_DIR arrives from the build as a Unix path, so it is converted the same way as the
    // setup program's path.
    const std::string family = WindowsPath(FAMILY_DIR);
    const std::string dir = scratch_ / "Mirvel\\Rodzina";
    const std::string word = scratch_ / "Word Rodzina";
    for (int entry : {35, 29, 30}) {
        // Entry 35 is checked in the program directory, and entries 29 and 30 in the word folder.
        const std::string path = (entry == 35 ? dir : word) + "\\" + EntryFileName(entry);
        for (int release = 1; release <= EntryCurrentRelease(entry); ++release) {
            // Releases of size 0 are skipped. Each other release from 1 up is installed over the
            // last and identified, the newest as Current and the rest as Older.
            if (ReleaseSize(entry, release) == 0) continue;
            const std::string args = "--app-id 12 --dir \"" + dir + "\" --family \"" + family +
                                     "\" --entry " + std::to_string(entry) + ":" + std::to_string(release) +
                                     " --word-folder \"" + word + "\"";
            ASSERT_EQ(RunSampleSetup(args), 0u) << args;
            Identification found = IdentifyReleaseDetailed(entry, path);
            EXPECT_EQ(found.release, release) << path;
            EXPECT_EQ(found.match,
                      release == EntryCurrentRelease(entry) ? ReleaseMatch::Current : ReleaseMatch::Older)
                << path;
        }
    }
    EXPECT_EQ(FindInstallDir(12), dir);
}

TEST_F(SampleSetup, RefusesWhatItCannotDo) {
    const std::string family = MakeFamily();
    struct Case {
        std::string args;
        DWORD code;
    } cases[] = {
        {"", 2},
        {"--dir C:\\x", 2},
        {"--app-id 0 --dir C:\\x", 2},
        {"--app-id 14 --dir C:\\x", 2},
        {"--app-id 12", 2},
        {"--app-id 12 --dir C:\\x --hive hkcr", 2},
        {"--app-id 12 --dir C:\\x --scheme newer", 2},
        {"--app-id -1 --dir C:\\x --hive hkcu", 2},
        {"--app-id 12 --dir C:\\x --entry 35", 2},
        {"--app-id 12 --dir C:\\x --family F: --entry 35", 2},
        {"--app-id 12 --dir C:\\x --family F: --entry 36:1", 2},
        {"--app-id 12 --dir C:\\x --bogus 1", 2},
        {"--app-id 12 --dir C:\\x --family \"" + family + "\" --entry 35:3", 1},
    };
    // Every case must leave no record for app 12. Code 2 means a command line the setup rejects;
    // code 1 is for release 3 of entry 35, which the family from MakeFamily does not hold.
    for (const Case& c : cases) {
        EXPECT_EQ(RunSampleSetup(c.args), c.code) << c.args;
        EXPECT_EQ(FindInstallDir(12), "") << "nothing recorded after: " << c.args;
    }
}

}  // namespace
