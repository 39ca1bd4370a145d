// The real installer on hostile input, end to end: "Katalog" of every odd kind, and pieces damaged
// inside a copy of the installer. No crash; the run says what went wrong, and no file changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "host/product_keys.h"
#include "host/tkod.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/window_win32.h"
#include "win/support/files.h"
#include "win/support/scratch_folder.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

// Entry 35 of the catalogue: its file, its two pieces and its releases are what the damaged-piece
// cases install, break and compare against.
constexpr int kEntry = 35;
// The release that SampleSetup installs before each damaged copy runs, so the update has an older
// file of entry 35 to replace or leave alone.
constexpr int kOlder = 3;

// Converts the UTF-16 texts built by the ui helpers to std::wstring, the form Caption returns, so
// the two can be compared with EXPECT_EQ.
std::wstring W(const std::u16string& text) { return ui::AsWide(text); }
using test_support::PolishText;

// Writes the installation directory value of AppId 12 (old scheme) below HKEY_CURRENT_USER with any
// type and bytes, as a broken or hostile setup might.
void WriteKatalog(DWORD type, const std::vector<std::uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ProductKeyPath(12), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The status is kept and checked only after RegCloseKey, so the key is closed even when the
    // write fails. The size is exactly bytes.size(): an empty vector writes a zero-length value,
    // and nothing adds a missing terminator.
    const LONG status = RegSetValueExA(key, InstallDirValueName(12, false).c_str(), 0, type, bytes.data(),
                                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

// Encodes dir with TKod for AppId 12, old scheme, registry mode. It then appends one NUL, so the
// value is a well-formed REG_SZ and only the path it decodes to is odd.
std::vector<std::uint8_t> Scrambled(const std::string& dir) {
    const std::string stored = TKod::Encode(dir, 12, false, kRegistryMode);
    std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
    bytes.push_back(0);
    return bytes;
}

// Runs the installer's update; returns the message it showed (empty when none) and the closing text.
struct RunSeen {
    std::wstring message;
    std::wstring closing;
    // Left at -1 when the installer never started, so every expectation on the case fails instead
    // of the run hanging.
    int exitCode;
};

RunSeen RunUpdate(const std::wstring& exe) {
    RunSeen seen{L"", L"", -1};
    Installer app(exe);
    EXPECT_TRUE(app.started());
    if (!app.started()) return seen;
    Press(app.Control(btnUpdate));
    // The question dialog is optional: if none shows within 5 s, message stays empty. Answering
    // Tak lets the run go on to its end.
    if (HWND question = app.WaitForQuestion(5000)) {
        seen.message = Caption(FindChild(question, ui::question_ids::lblPytanie));
        Click(FindChild(question, ui::question_ids::btnTak));
    }
    EXPECT_TRUE(app.WaitForRunEnd(30000));
    seen.closing = Caption(app.Control(lblMain));
    // Close supplies the exit code. The cases expect 0 even for a failed update, since a crash
    // would not end that way.
    seen.exitCode = app.Close();
    return seen;
}

class HostileRun : public testing::Test {
protected:
    void SetUp() override {
        // WIZARD_INSTALLER names the installer under test. Without it every test of this fixture
        // stops here.
        exe_ = WindowsPathFromEnv("WIZARD_INSTALLER");
        ASSERT_FALSE(exe_.empty());
    }
    std::wstring exe_;
};

TEST_F(HostileRun, OddInstallationDirectoryValues) {
    // A folder whose file's path is longer than MAX_PATH: made one level at a time.
    std::string deep = "C:\\Mirvel";
    // CreateDirectoryA makes one level only, so each level is created in turn; a level that
    // already exists just fails the call. From "C:\Mirvel" (9 characters), each pass adds 21 (a
    // backslash and 20 'd's). After 11 passes the path is exactly 240 characters and the loop
    // stops.
    CreateDirectoryA(deep.c_str(), nullptr);
    while (deep.size() < 240) {
        deep += "\\" + std::string(20, 'd');
        CreateDirectoryA(deep.c_str(), nullptr);
    }
    ASSERT_NE(GetFileAttributesA(deep.c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string deepFile = deep + "\\" + EntryFileName(kEntry);
    // A file where the folder should be.
    const std::string notAFolder = "C:\\Mirvel\\katalog.txt";
    ASSERT_TRUE(test_support::WriteBytes(notAFolder, ""));
    // 303 and 70,003 characters: the first is past MAX_PATH, the second past even the
    // 32,767-character limit of extended-length paths.
    const std::string path300 = "C:\\" + std::string(300, 'k');
    const std::string path70000 = "C:\\" + std::string(70000, 'k');

    // message is the text the question dialog must show. Only the deep folder gets as far as its
    // file, so it alone reports FileNotFound with the full file path; every other value ends at
    // InstallDirNotFound. The first five cases store raw bytes, the rest an encoded path.
    struct Case {
        const char* what;
        DWORD type;
        std::vector<std::uint8_t> bytes;
        std::wstring message;
    } cases[] = {
        {"a DWORD", REG_DWORD, {1, 0, 0, 0}, PolishText(TextId::InstallDirNotFound)},
        {"binary data",
         REG_BINARY,
         {0x43, 0x3A, 0x5C, 0x00, 0xFF, 0x10},
         PolishText(TextId::InstallDirNotFound)},
        {"an empty string", REG_SZ, {0}, PolishText(TextId::InstallDirNotFound)},
        {"an empty value", REG_SZ, {}, PolishText(TextId::InstallDirNotFound)},
        {"a string without its NUL", REG_SZ, {'C', ':', '\\'}, PolishText(TextId::InstallDirNotFound)},
        {"300 characters", REG_SZ, Scrambled(path300), PolishText(TextId::InstallDirNotFound)},
        {"70,000 characters", REG_SZ, Scrambled(path70000), PolishText(TextId::InstallDirNotFound)},
        {"a file, not a folder", REG_SZ, Scrambled(notAFolder), PolishText(TextId::InstallDirNotFound)},
        {"a folder whose file's path is too long", REG_SZ, Scrambled(deep),
         W(ui::FormatText(0, TextId::FileNotFound, {ui::AsUtf16(Widen(deepFile))}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ForgetInstallation runs before each case's value is written and once more after the
        // loop.
        ForgetInstallation();
        WriteKatalog(c.type, c.bytes);
        const RunSeen seen = RunUpdate(exe_);
        EXPECT_EQ(seen.message, c.message);
        // Every case, whatever the value, must close with UpdateFailed and exit 0.
        EXPECT_EQ(seen.closing, PolishText(TextId::UpdateFailed));
        EXPECT_EQ(seen.exitCode, 0);
    }
    ForgetInstallation();
}

// The pieces of one entry, damaged in a copy of the installer; each copy runs on an installation
// with the entry's older release.
class DamagedPieces : public HostileRun {
protected:
    // Copies the installer and puts `bytes` in place of the resource `name` (same language).
    std::wstring CopyWithPiece(const std::string& name, const std::vector<std::uint8_t>& bytes, int n) {
        const std::string copy = copies_ / ("damaged-" + std::to_string(n) + ".exe");
        std::string source;
        // Each wchar_t is narrowed to char, which keeps the path intact only when it is plain
        // ASCII.
        for (wchar_t c : exe_) source += static_cast<char>(c);
        EXPECT_TRUE(CopyFileA(source.c_str(), copy.c_str(), FALSE));
        // Opened with FALSE, the copy keeps all its other resources. Only `name` of type 10
        // (RT_RCDATA) in language_ is replaced. language_ is the one Piece found, so Piece must
        // have run before any copy is made.
        HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
        EXPECT_NE(update, nullptr);
        EXPECT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(10), name.c_str(), language_,
                                    const_cast<std::uint8_t*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size())));
        EXPECT_TRUE(EndUpdateResourceA(update, FALSE));
        return Widen(copy);
    }
    std::vector<std::uint8_t> Piece(const std::string& name) {
        std::string source;
        for (wchar_t c : exe_) source += static_cast<char>(c);
        // Loaded as a data file, the installer's code does not run; it is only read for resources.
        HMODULE module = LoadLibraryExA(source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(module, nullptr);
        std::vector<std::uint8_t> bytes;
        if (!module) return bytes;
        // FirstLanguage records the first language of this resource so CopyWithPiece can write
        // back to that same language entry.
        EnumResourceLanguagesA(module, MAKEINTRESOURCEA(10), name.c_str(), &FirstLanguage,
                               reinterpret_cast<LONG_PTR>(&language_));
        if (HRSRC info = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10))) {
            const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, info)));
            // If the resource is missing, bytes stays empty and the size checks in the test fail.
            bytes.assign(data, data + SizeofResource(module, info));
        }
        FreeLibrary(module);
        return bytes;
    }
    static BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
        *reinterpret_cast<WORD*>(param) = language;
        // Returning FALSE stops the enumeration after the first language.
        return FALSE;
    }
    WORD language_ = 0;
    const ScratchFolder copies_;
};

TEST_F(DamagedPieces, TheFileIsReportedAndLeftOld) {
    const std::string first = EntryPieceName(kEntry, 1), second = EntryPieceName(kEntry, 2);
    // Both pieces come from the unmodified installer. Sizes above 1000 make positions such as byte
    // 40 and the second-last byte valid for every case.
    const std::vector<std::uint8_t> one = Piece(first), two = Piece(second);
    ASSERT_GT(one.size(), 1000u);
    ASSERT_GT(two.size(), 1000u);
    // Both lambdas take the vector by value, so one and two stay intact for the later cases. For
    // example, flipped(one, 0, 7) XORs byte 0 with 0x80.
    auto flipped = [](std::vector<std::uint8_t> b, std::size_t at, int bit) {
        b[at] = static_cast<std::uint8_t>(b[at] ^ (1u << bit));
        return b;
    };
    auto cut = [](std::vector<std::uint8_t> b, std::size_t size) {
        b.resize(size);
        return b;
    };
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool replaced;  // the damage leaves the unpacked bytes as they were
    } cases[] = {
        {"first piece, a bit of the code table", first, flipped(one, 0, 7), false},
        {"first piece, a bit at byte 40", first, flipped(one, 40, 3), false},
        {"first piece, a bit in the middle of the code stream", first, flipped(one, one.size() / 2, 0),
         false},
        {"second piece, a bit of its second last byte", second, flipped(two, two.size() - 2, 7), false},
        {"first piece cut to 10 bytes", first, cut(one, 10), false},
        {"second piece cut to half", second, cut(two, two.size() / 2), false},
        {"second piece without its last byte", second, cut(two, two.size() - 1), false},
        // The bits after the last code are padding: flipping one changes nothing, and the file,
        // checked against its release after writing, is replaced.
        {"second piece, its very last bit (padding)", second, flipped(two, two.size() - 1, 0), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy, damaged-1.exe to damaged-8.exe.
        const std::wstring copy = CopyWithPiece(c.name, c.bytes, ++n);
        ForgetInstallation();
        const std::wstring dir = L"C:\\Mirvel\\Damaged";
        RemoveTree(dir);
        // Installs entry 35 at release kOlder into a freshly emptied folder, which the update then
        // tries to bring to the current release.
        ASSERT_EQ(SampleSetup(L"--entry 35:" + std::to_wstring(kOlder) + L" --dir \"" + dir + L"\""), 0);
        const std::wstring file = dir + L"\\" + Widen(EntryFileName(kEntry));
        const RunSeen seen = RunUpdate(copy);
        // Replaced cases must end with the current release on disk; every other case must leave
        // the older release byte for byte.
        if (c.replaced) {
            EXPECT_EQ(seen.closing, PolishText(TextId::UpdateFinished));
            EXPECT_TRUE(SameBytes(file, FamilyFile(kEntry, EntryCurrentRelease(kEntry))));
        } else {
            EXPECT_EQ(seen.closing, PolishText(TextId::UpdateFailed)) << "the run failed";
            EXPECT_TRUE(SameBytes(file, FamilyFile(kEntry, kOlder))) << "the file is its old release";
        }
        EXPECT_EQ(seen.exitCode, 0);
    }
}

}  // namespace
