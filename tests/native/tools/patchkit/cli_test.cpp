// The patchkit command line as a maintainer meets it, one row per behaviour, each run of the real
// binary: what it prints where, its exit code, and that a refusal leaves every file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/catalogue.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "native/support/run_patchkit.h"
#include "tools/patchkit/commands.h"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::RunPatchkit;

// Paths under the build folder come from the compile-time PATCHER_BINARY_DIR, and source paths
// come from PATCHER_SOURCE_DIR.
std::string Build(const std::string& path) { return std::string(PATCHER_BINARY_DIR) + "/" + path; }
const std::string kSampleData = Build("sample-data");
const std::string kSampleDescription = std::string(PATCHER_SOURCE_DIR) + "/tools/patchkit/sample_family.txt";
const std::string kTextSource = std::string(PATCHER_SOURCE_DIR) + "/data/installer_texts.txt";
// Sample takes "ENTRY/RELEASE/FILE" under the built sample family, as in
// Sample("35/04/SLOWNIK.DAT").
std::string Sample(const std::string& file) { return Build("sample-family/" + file); }

// Runs the binary as nobody, for what root may always do.
const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// A row's expected `out` and `err` are substrings, and an empty one is always found; `prepare`
// runs in the scratch folder before the run and `check` runs after it.
struct Row {
    const char* what;
    std::vector<std::string> args;  // "@/name": a path in the row's scratch folder
    int status;
    std::string out;  // what stdout holds ("" any); "@/" stands for the scratch folder here too
    std::string err;  // what stderr holds, likewise
    std::function<void(const test_support::ScratchFolder&)> prepare = nullptr;
    // Files that must hold, after the run, what they held before it.
    std::vector<std::string> untouched = {};
    std::function<void(const test_support::ScratchFolder&, const Outcome&)> check = nullptr;
    std::string prefix = "";
};

std::string Expand(const std::string& word, const test_support::ScratchFolder& dir) {
    std::string out = word;
    // Every "@/" in the word is replaced by the scratch folder's path, so one argument may name
    // more than one scratch path.
    for (std::size_t at; (at = out.find("@/")) != std::string::npos;) out.replace(at, 2, dir.Dir());
    return out;
}

void HardLink(const test_support::ScratchFolder& dir, const std::string& from, const std::string& to) {
    // The hard link gives one file two names, so an output named "link" is the input itself, which
    // a comparison of the names alone would not catch.
    fs::create_hard_link(dir / from, dir / to);
}

void WriteFile(const test_support::ScratchFolder& dir, const std::string& name, const std::string& bytes) {
    test_support::Write(dir / name, bytes);
}

// A file of 4.5 GB that takes no disk space: nothing may read it all.
void Sparse(const test_support::ScratchFolder& dir, const std::string& name) {
    WriteFile(dir, name, "");
    // resize_file extends the empty file without writing data, so it holds 4.5 GB yet takes no
    // disk space; a command must refuse it by its size alone.
    fs::resize_file(dir / name, 4'500'000'000ull);
}

void PackSample35(const test_support::ScratchFolder& dir) {
    // The current release of entry 35 is packed into P1 and P2 in the scratch folder, for the
    // unpack rows to work on.
    Outcome o = RunPatchkit({"pack", Sample("35/04/SLOWNIK.DAT"), dir / "P1", dir / "P2"});
    ASSERT_EQ(o.status, 0) << o.err;
}

// The record compiled as the installer compiles it, printing the file name it holds.
std::string NameInCompiledRecord(const test_support::ScratchFolder& dir) {
    // The program gives the smallest types the record needs, includes the generated record.inc and
    // prints the first patch's old file name, so what is printed is what the compiler made of the
    // escaped string.
    test_support::Write(dir / "record.cpp",
                        "#include <cstdio>\n#include <initializer_list>\n#include <string>\n"
                        "struct AppIdSet { int count; };\n"
                        "AppIdSet AppIdSetOf(std::initializer_list<int> ids) { return {int(ids.size())}; }\n"
                        "struct TPlikInfo { std::string FileName; int Size; unsigned Crc; };\n"
                        "struct TPatchSlownikInfo { AppIdSet Products; TPlikInfo OldFile, NewFile; "
                        "std::string ScriptResource; };\n"
                        "#include \"record.inc\"\n"
                        "int main() { const std::string& n = kDictionaryPatches[0].OldFile.FileName; "
                        "std::fwrite(n.data(), 1, n.size(), stdout); }\n");
    // The record is compiled with the system's c++ and run with its output redirected to a file,
    // so the test needs a C++ compiler on the path.
    const std::string command = "c++ -std=c++20 -o " + dir / "record" + " " + dir / "record.cpp" + " && " +
                                dir / "record" + " > " + dir / "name";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the record does not compile";
    return test_support::Read(dir / "name");
}

// The first name holds a backslash and is refused as a path; the second has none and must come
// through intact, with its percent sign, quotes and bytes above 0x7F.
const std::string kLongName = std::string(180, 'n') + "%s '\xB3\xF1' ?? \\t end";
const std::string kLongNameWithoutBackslash = std::string(180, 'n') + "%s '\xB3\xF1' end.dat";

std::vector<Row> Rows() {
    auto withDictionaries = [](const test_support::ScratchFolder& d) {
        // Two small CRLF dictionaries that differ in their second line only.
        WriteFile(d, "old.txt", "a\r\nb\r\n");
        WriteFile(d, "new.txt", "a\r\nc\r\n");
    };
    auto withRelease = [](const test_support::ScratchFolder& d) {
        WriteFile(d, "release.bin", std::string(3000, 'r'));
    };
    return {
        // A directory as input: one line naming it and the reason, exit 1, never an abort.
        {"texts with a directory as input",
         {"texts", "@/", "@/out.inc"},
         1,
         "",
         "cannot read @/: Is a directory"},
        {"crc of a missing file",
         {"crc", "@/missing"},
         1,
         "",
         "cannot read @/missing: No such file or directory"},
        {"crc of a directory", {"crc", "@/"}, 1, "", "cannot read @/: Is a directory"},
        {"crc of a file larger than any release",
         {"crc", "@/huge"},
         1,
         "",
         "cannot read @/huge: too large",
         [](const test_support::ScratchFolder& d) { Sparse(d, "huge"); }},
        {"crc of an unreadable file",
         {"crc", "@/secret"},
         1,
         "",
         "cannot read @/secret: Permission denied",
         [](const test_support::ScratchFolder& d) {
             WriteFile(d, "secret", "x");
             // The file is readable by its owner alone, while the folder is opened to others for
             // listing and entering, so nobody can reach the file but not read it and the error is
             // "Permission denied", not a missing file.
             fs::permissions(d / "secret", fs::perms::owner_read | fs::perms::owner_write);
             fs::permissions(d.Dir(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
         },
         {},
         nullptr,
         kAsNobody},

        // identify: words a maintainer reads, and exit 1 with the reason when there is no file to read.
        {"identify, current",
         {"identify", "--data", kSampleData, "35", Sample("35/04/SLOWNIK.DAT")},
         0,
         "release 4 (current)\n",
         ""},
        {"identify, older",
         {"identify", "--data", kSampleData, "35", Sample("35/03/SLOWNIK.DAT")},
         0,
         "release 3 (older)\n",
         ""},
        {"identify, unknown",
         {"identify", "--data", kSampleData, "34", Sample("35/03/SLOWNIK.DAT")},
         0,
         "unknown release\n",
         ""},
        {"identify, missing",
         {"identify", "--data", kSampleData, "35", "@/SLOWNIK.DAT"},
         1,
         "",
         "cannot read @/SLOWNIK.DAT: No such file or directory"},
        {"identify, a directory",
         {"identify", "--data", kSampleData, "35", "@/"},
         1,
         "",
         "cannot read @/: Is a directory"},
        {"identify, a data folder without a catalogue",
         {"identify", "--data", "@/data", "35", "@/"},
         1,
         "",
         "cannot read @/data/catalogue.inc: No such file or directory"},

        // Generated source: everything escaped, nothing cut, what the record cannot hold refused.
        {"dictrecord with a long name of odd characters",
         {"dictrecord", "@/old.txt", "@/new.txt", "--name", kLongNameWithoutBackslash, "--resource", "SKRYPT",
          "--products", "12", "-o", "@/record.inc"},
         0,
         "",
         "",
         withDictionaries,
         {},
         [](const test_support::ScratchFolder& d, const Outcome&) {
             // The name read back from the compiled record must equal the one passed on the
             // command line, byte for byte.
             EXPECT_EQ(NameInCompiledRecord(d), kLongNameWithoutBackslash);
         }},
        {"dictrecord with a path in the name",
         {"dictrecord", "@/old.txt", "@/new.txt", "--name", kLongName, "--resource", "SKRYPT", "--products",
          "12", "-o", "@/record.inc"},
         1,
         "",
         "the dictionary file name must be",
         withDictionaries},
        {"dictrecord with a quote in the resource name",
         {"dictrecord", "@/old.txt", "@/new.txt", "--name", "SLOWNIK.TXT", "--resource", "A\"B", "--products",
          "12", "-o", "@/record.inc"},
         1,
         "",
         "the resource name must be",
         withDictionaries},

        // An output that is the input (a hard link counts) is refused and the input kept.
        {"pack onto its input",
         {"pack", "@/release.bin", "@/link"},
         1,
         "",
         "the same file",
         [&](const test_support::ScratchFolder& d) {
             withRelease(d);
             // Packing release.bin onto "link" writes onto release.bin itself, which must be
             // refused and left as it was.
             HardLink(d, "release.bin", "link");
         },
         {"release.bin"}},
        {"unpack onto its piece",
         {"unpack", "@/P1", "@/P2", "-o", "@/link"},
         1,
         "",
         "the same file",
         [](const test_support::ScratchFolder& d) {
             PackSample35(d);
             HardLink(d, "P2", "link");
         },
         {"P1", "P2"}},
        {"scan onto its description",
         {"scan", "@/desc.txt", Build("sample-family"), "-o", "@/link"},
         1,
         "",
         "the same file",
         [](const test_support::ScratchFolder& d) {
             fs::copy_file(kSampleDescription, d / "desc.txt");
             HardLink(d, "desc.txt", "link");
         },
         {"desc.txt"}},
        {"texts onto its source",
         {"texts", "@/texts.txt", "@/link"},
         1,
         "",
         "the same file",
         [](const test_support::ScratchFolder& d) {
             fs::copy_file(kTextSource, d / "texts.txt");
             HardLink(d, "texts.txt", "link");
         },
         {"texts.txt"}},
        {"dictdiff onto its old release",
         {"dictdiff", "@/old.txt", "@/new.txt", "-o", "@/link"},
         1,
         "",
         "the same file",
         [&](const test_support::ScratchFolder& d) {
             withDictionaries(d);
             HardLink(d, "old.txt", "link");
         },
         {"old.txt", "new.txt"}},
        {"dictgen with both releases one file",
         {"dictgen", "@/old.txt", "@/link", "--lines", "10"},
         1,
         "",
         "the same file",
         [&](const test_support::ScratchFolder& d) {
             withDictionaries(d);
             HardLink(d, "old.txt", "link");
         },
         {"old.txt"}},

        // Sizes are checked against the limits before anything is read.
        {"pack of 4.5 GB",
         {"pack", "@/huge", "@/P1", "@/P2"},
         1,
         "",
         "cannot read @/huge: too large",
         [](const test_support::ScratchFolder& d) { Sparse(d, "huge"); }},
        {"dictdiff of 4.5 GB",
         {"dictdiff", "@/huge", "@/new.txt", "-o", "@/script"},
         1,
         "",
         "cannot read @/huge: too large",
         [&](const test_support::ScratchFolder& d) {
             withDictionaries(d);
             Sparse(d, "huge");
         }},
        // The output's folder is checked before the packing starts.
        {"pack into a missing folder",
         {"pack", "@/release.bin", "@/missing/P1"},
         1,
         "",
         "cannot write @/missing/P1: folder @/missing: No such file or directory",
         withRelease},

        // A scan refuses a release identical to another of its entry, naming both.
        {"scan of an archive with a release copied",
         {"scan", kSampleDescription, "@/family", "-o", "@/catalogue.inc"},
         1,
         "",
         "entry 35 release 4 (SLOWNIK.DAT) is identical to release 3",
         [](const test_support::ScratchFolder& d) {
             fs::create_directory(d / "family");
             // The family folder links to each entry folder of the built sample family, so only
             // entry 35, rebuilt below, differs from the sample.
             for (const auto& e : fs::directory_iterator(Build("sample-family")))
                 fs::create_directory_symlink(e.path(), d / ("family/" + e.path().filename().string()));
             fs::remove(d / "family/35");
             fs::create_directories(d / "family/35");
             for (const char* r : {"01", "02", "03"})
                 fs::create_directory_symlink(Sample(std::string("35/") + r),
                                              d / ("family/35/" + std::string(r)));
             fs::create_directories(d / "family/35/04");
             // Releases 1..3 of entry 35 are links to the sample's own, while release 4 is a plain
             // copy of release 3's file.
             fs::copy_file(Sample("35/03/SLOWNIK.DAT"), d / "family/35/04/SLOWNIK.DAT");
         }},

        // Pieces unpacked for an entry are checked against the catalogue: the wrong order is refused.
        {"unpack --entry, pieces in the wrong order",
         {"unpack", "--entry", "35", "--data", kSampleData, "@/P2", "@/P1", "-o", "@/out"},
         1,
         "",
         "not entry 35's current release",
         PackSample35,
         {},
         [](const test_support::ScratchFolder& d, const Outcome&) { EXPECT_FALSE(fs::exists(d / "out")); }},
        {"unpack --entry, pieces in order",
         {"unpack", "--entry", "35", "--data", kSampleData, "@/P1", "@/P2", "-o", "@/out"},
         0,
         "",
         "",
         PackSample35,
         {},
         [](const test_support::ScratchFolder& d, const Outcome&) {
             // Unpacking the pieces in order must give back the current release exactly.
             EXPECT_EQ(test_support::Read(d / "out"), test_support::Read(Sample("35/04/SLOWNIK.DAT")));
         }},

        // Help and version on stdout with exit 0.
        {"patchkit --help lists the exit codes",
         {"--help"},
         0,
         "Exit codes: 0 done; 1 refused or failed",
         ""},
        {"patchkit --version", {"--version"}, 0, "patchkit ", ""},
        {"crc --help", {"crc", "--help"}, 0, "usage: patchkit crc FILE...", ""},
        {"a file named --help after --", {"crc", "--", "--help"}, 1, "", "cannot read --help: No such file"},
    };
}

TEST(PatchkitCommandLine, EachRow) {
    // setpriv can switch to user nobody only when the test itself runs as root.
    ASSERT_EQ(geteuid(), 0u) << "the rows of unreadable files run the binary as nobody, which needs root";
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        test_support::ScratchFolder dir;
        if (row.prepare) row.prepare(dir);
        std::vector<std::pair<std::string, std::string>> before;
        for (const std::string& name : row.untouched)
            before.emplace_back(name, test_support::Read(dir / name));
        std::vector<std::string> args;
        for (const std::string& a : row.args) args.push_back(Expand(a, dir));
        const Outcome o = RunPatchkit(args, row.prefix);
        EXPECT_EQ(o.status, row.status) << o.err;
        // find of an empty string returns 0, so an empty expectation accepts any output.
        EXPECT_NE(o.out.find(Expand(row.out, dir)), std::string::npos) << o.out;
        EXPECT_NE(o.err.find(Expand(row.err, dir)), std::string::npos) << o.err;
        // A refusal is one line on stderr, starting with the tool's name, and prints nothing else.
        if (row.status == 1) {
            EXPECT_EQ(o.err.rfind("patchkit: ", 0), 0u) << o.err;
            // Exactly one newline means a single line of message.
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
            EXPECT_EQ(o.out, "");
        }
        // A success with no expected stderr must print nothing there at all.
        if (row.status == 0 && row.err.empty()) EXPECT_EQ(o.err, "");
        for (const auto& [name, content] : before) EXPECT_EQ(test_support::Read(dir / name), content) << name;
        if (row.check) row.check(dir, o);
        // The folder goes back to owner-only rights after a row that opened it to others.
        fs::permissions(dir.Dir(), fs::perms::owner_all);
    }
}

// Every command answers --help with its usage on stdout and exit 0, and a wrong command line with
// exit 2.
TEST(PatchkitCommandLine, EveryCommandHasHelpAndUsage) {
    // Every command listed in Commands() is checked, so a new command must meet these rules as
    // well.
    for (const patchkit::Command& c : patchkit::Commands()) {
        SCOPED_TRACE(c.name);
        Outcome help = RunPatchkit({c.name, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("usage: patchkit ") + c.name, 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
        // An unknown option with six operands is a wrong command line for each command, answered
        // with kUsageError.
        Outcome wrong = RunPatchkit({c.name, "--no-such-option", "a", "b", "c", "d", "e", "f"});
        EXPECT_EQ(wrong.status, patchkit::kUsageError) << wrong.err;
    }
}

}  // namespace
