// Fonts as GDI reports them under the test prefix: Tahoma installed and Arial answered by Liberation
// Sans, so both offer Central European letters. Other setups are made per test in this run's own
// copy of the prefix, and a fresh process (this executable, running only FontProbe) reports what it
// sees, because a process reads its fonts once, when it starts.
#include "texts/fonts_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "win/support/scratch_folder.h"

namespace {

// Exact, case-sensitive comparison of whole names.
bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(ListFontCharsets, ReportsTheCharsetsOfAnInstalledFace) {
    for (const char* face : {"Arial", "Tahoma"}) {
        // The preset entry shows that the call appends to the list rather than replacing it.
        std::vector<std::string> list = {"kept"};
        ListFontCharsets(face, list);
        // More than two entries means "kept" plus at least two charsets, so front() and the
        // lookups below have something to check.
        ASSERT_GT(list.size(), 2u) << face;
        EXPECT_EQ(list.front(), "kept") << "appends, " << face;
        EXPECT_TRUE(Contains(list, "EASTEUROPE_CHARSET")) << face;
        EXPECT_TRUE(Contains(list, "RUSSIAN_CHARSET")) << face;
        EXPECT_TRUE(Contains(list, "ANSI_CHARSET")) << face;
    }
}

TEST(ListFontCharsets, LeavesTheListAloneWhenThereIsNothingToList) {
    struct Case {
        const char* what;
        std::string face;
    };
    // Each name is one GDI would not take as given: a face name holds 31 characters plus a null,
    // so 32 bytes ("Arial" plus 27 spaces) is too long, and a name with a zero inside must not be
    // read as "Arial" up to the zero.
    const Case cases[] = {
        {"face that does not exist", "No Such Face Here"},
        {"empty name", ""},
        {"name of 32 bytes", "Arial" + std::string(27, ' ')},
        {"long name starting with a real face", "Tahoma Tahoma Tahoma Tahoma Tahoma Tahoma"},
        {"zero byte inside", std::string("Arial\0Bold", 10)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = {"kept"};
        ListFontCharsets(c.face, list);
        EXPECT_EQ(list, std::vector<std::string>{"kept"}) << c.what;
        EXPECT_FALSE(FontHasCharset(c.face, "ANSI_CHARSET")) << c.what;
    }
    std::vector<std::string> list;
    // Without a device context nothing can be enumerated, and the list stays empty.
    ListFontCharsetsOn(nullptr, "Arial", list);  // no device context
    EXPECT_TRUE(list.empty());
}

// Only the exact upper-case charset name matches; a prefix, another case, or a name with a number
// does not.
TEST(FontHasCharset, MatchesWholeNamesExactly) {
    EXPECT_TRUE(FontHasCharset("Arial", "EASTEUROPE_CHARSET"));
    EXPECT_FALSE(FontHasCharset("Arial", "easteurope_charset"));
    EXPECT_FALSE(FontHasCharset("Arial", "EASTEUROPE"));
    EXPECT_FALSE(FontHasCharset("Arial", "Unknown charset 238"));
    EXPECT_FALSE(FontHasCharset("Marlett", "EASTEUROPE_CHARSET"));
    EXPECT_TRUE(FontHasCharset("Marlett", "SYMBOL_CHARSET"));
}

TEST(ChooseInterfaceFont, KeepsArialWhenArialHasCentralEuropeanLetters) {
    ChooseInterfaceFont();
    EXPECT_EQ(InterfaceFontName(), "Arial");
}

TEST(ApplyLanguageFont, SetsFaceAndCharsetOnly) {
    ChooseInterfaceFont();
    struct Case {
        Language language;
        BYTE charset;
    };
    // The expected values are GDI's charset numbers: 204 RUSSIAN_CHARSET, 0 ANSI_CHARSET, 238
    // EASTEUROPE_CHARSET.
    const Case cases[] = {{kRussian, 204}, {kFrench, 0}, {kEnglish, 238}, {kPolish, 238}, {kHungarian, 238}};
    for (const Case& c : cases) {
        LOGFONTW font = {};
        // Height, weight, italic and quality get non-default values so that any change to them by
        // ApplyLanguageFont shows.
        font.lfHeight = -13;
        font.lfWeight = FW_BOLD;
        font.lfItalic = TRUE;
        font.lfQuality = CLEARTYPE_QUALITY;
        wcscpy(font.lfFaceName, L"A face name that is much longer");
        ApplyLanguageFont(font, c.language);
        EXPECT_STREQ(font.lfFaceName, L"Arial");
        EXPECT_EQ(font.lfCharSet, c.charset) << int{c.language};
        EXPECT_EQ(font.lfHeight, -13);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        EXPECT_EQ(font.lfItalic, TRUE);
        EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY);

        // The 8-bit LOGFONTA version must behave like the wide one.
        LOGFONTA narrow = {};
        narrow.lfHeight = 20;
        ApplyLanguageFont(narrow, c.language);
        EXPECT_STREQ(narrow.lfFaceName, "Arial");
        EXPECT_EQ(narrow.lfCharSet, c.charset);
        EXPECT_EQ(narrow.lfHeight, 20);
    }
    // A font made from the result is one GDI can create in the language's charset.
    LOGFONTW font = {};
    font.lfHeight = -12;
    ApplyLanguageFont(font, kRussian);
    HFONT created = CreateFontIndirectW(&font);
    ASSERT_NE(created, nullptr);
    DeleteObject(created);
}

// --- Other font setups -------------------------------------------------------------------------

class UniqueHandle {
public:
    // INVALID_HANDLE_VALUE is stored as null, so get() is either a real handle or null and the
    // destructor needs one check.
    explicit UniqueHandle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~UniqueHandle() {
        if (h_) CloseHandle(h_);
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    HANDLE get() const { return h_; }
    // out() lets CreatePipe write straight into the holder; here it is called only on empty
    // holders.
    HANDLE* out() { return &h_; }
    void reset() {
        if (h_) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_;
};

// Set only for the child process, it makes FontProbe.Report run instead of skipping.
constexpr char kProbeVariable[] = "PATCHER_FONT_PROBE";

// What a fresh process of this executable reports: its interface font and each face's charsets.
std::string RunProbe() {
    char exe[MAX_PATH];
    if (GetModuleFileNameA(nullptr, exe, MAX_PATH) == 0) return "no module name";
    // The gtest filter makes the child run the report test alone, so its output holds only the
    // probe's lines.
    std::string command = "\"" + std::string(exe) + "\" --gtest_filter=FontProbe.Report";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    UniqueHandle read, write;
    if (!CreatePipe(read.out(), write.out(), &inherit, 0)) return "no pipe";
    // The read end stays with this process; if the child inherited it too, the pipe would not
    // report end of file when the child exits.
    SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write.get();
    startup.hStdError = write.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    // CreateProcessA with a null environment copies this process's environment, so the variable is
    // set just around the call and removed at once.
    SetEnvironmentVariableA(kProbeVariable, "1");
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA(kProbeVariable, nullptr);
    // The error texts contain none of the lines the callers look for, so their checks fail and
    // print the text.
    if (!started) return "probe did not start";
    UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // This process's copy of the write end must be closed, or ReadFile below never sees end of
    // file and blocks.
    write.reset();
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    // The pipe is already closed at this point; the wait only gives the child time to exit.
    WaitForSingleObject(processHandle.get(), 60000);
    std::erase(output, '\r');  // the probe's stdout is in text mode
    return output;
}

TEST(FontProbe, Report) {
    // An ordinary run of the suite skips this test.
    if (!std::getenv(kProbeVariable)) GTEST_SKIP() << "runs only as the probe of a FontSetup test";
    ChooseInterfaceFont();
    std::printf("interface font: %s\n", InterfaceFontName().c_str());
    for (const char* face : {"Arial", "Tahoma"}) {
        std::vector<std::string> list;
        ListFontCharsets(face, list);
        // Each face gives one line, "Arial: A B"; a face with no charsets gives just "Arial:",
        // which the tests check through Line.
        std::printf("%s:", face);
        for (const std::string& name : list) std::printf(" %s", name.c_str());
        std::printf("\n");
    }
    // Flushed so that every line is in the pipe before the process ends.
    std::fflush(stdout);
}

// Changes this run's prefix for one test and puts it back afterwards.
class FontSetup : public ::testing::Test {
protected:
    // Wine's table of faces answered by other faces, under the current user.
    static constexpr char kReplacements[] = "Software\\Wine\\Fonts\\Replacements";

    // Arial is answered by another installed face.
    void AnswerArialWith(const char* face) {
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kReplacements, 0, KEY_READ | KEY_SET_VALUE, &key),
                  ERROR_SUCCESS);
        char value[256] = {};
        // One byte is held back so the buffer keeps a terminating null even if the stored value
        // has none.
        DWORD size = sizeof value - 1, type = 0;
        ASSERT_EQ(RegQueryValueExA(key, "Arial", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
                  ERROR_SUCCESS);
        // A non-empty saved value is what tells TearDown to write it back; an empty one is not
        // restored.
        savedArial_ = value;
        EXPECT_EQ(RegSetValueExA(key, "Arial", 0, REG_SZ, reinterpret_cast<const BYTE*>(face),
                                 static_cast<DWORD>(strlen(face) + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Tahoma's files leave the fonts folder (Wine loads every file there, whatever its name).
    void TakeTahomaAway() {
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const std::string from = FontsFolder() + file, to = aside_ / file;
            // A failed move ends the test here; only the files already moved are recorded and put
            // back.
            ASSERT_TRUE(MoveFileA(from.c_str(), to.c_str())) << from;
            moved_.emplace_back(from, to);
        }
    }

    // The registry value and the files are restored first; only then is the probe started, since a
    // process reads its fonts when it starts.
    void TearDown() override {
        if (!savedArial_.empty()) {
            HKEY key;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, kReplacements, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                RegSetValueExA(key, "Arial", 0, REG_SZ, reinterpret_cast<const BYTE*>(savedArial_.c_str()),
                               static_cast<DWORD>(savedArial_.size() + 1));
                RegCloseKey(key);
            }
        }
        for (const auto& [from, to] : moved_) MoveFileA(to.c_str(), from.c_str());
        const std::string report = RunProbe();
        // Arial as the interface font and ANSI_CHARSET first for Tahoma are what the unchanged
        // prefix reports.
        EXPECT_NE(report.find("interface font: Arial\n"), std::string::npos) << "prefix not restored\n"
                                                                             << report;
        EXPECT_NE(report.find("Tahoma: ANSI_CHARSET"), std::string::npos) << "prefix not restored\n"
                                                                          << report;
    }

    static std::string FontsFolder() {
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, MAX_PATH);
        return std::string(windows) + "\\Fonts\\";
    }

    // The charsets the probe listed for one face.
    static std::string Line(const std::string& report, const std::string& face) {
        // From "Face:" up to the end of the line; a missing newline takes the rest of the report.
        const std::size_t at = report.find(face + ":");
        return at == std::string::npos ? "(missing)" : report.substr(at, report.find('\n', at) - at);
    }

private:
    // Declared before the other members, so it is destroyed after TearDown has moved Tahoma's
    // files back out of it.
    const test_support::ScratchFolder aside_;
    std::string savedArial_;
    std::vector<std::pair<std::string, std::string>> moved_;
};

TEST_F(FontSetup, ArialWithCentralEuropeanLettersIsKeptWhateverTahomaOffers) {
    TakeTahomaAway();
    const std::string report = RunProbe();
    EXPECT_NE(report.find("interface font: Arial\n"), std::string::npos) << report;
    // With Tahoma's files gone, GDI lists no charsets for it, yet Arial remains the interface
    // font.
    EXPECT_EQ(Line(report, "Tahoma"), "Tahoma:") << report;
}

TEST_F(FontSetup, ArialWithoutCentralEuropeanLettersGivesTahoma) {
    // Marlett offers only SYMBOL_CHARSET, so Arial has no Central European letters and Tahoma is
    // chosen.
    AnswerArialWith("Marlett");
    const std::string report = RunProbe();
    EXPECT_NE(report.find("interface font: Tahoma\n"), std::string::npos) << report;
    EXPECT_EQ(Line(report, "Arial"), "Arial: SYMBOL_CHARSET") << report;
}

TEST_F(FontSetup, NeitherFaceWithCentralEuropeanLettersKeepsArial) {
    AnswerArialWith("Marlett");
    TakeTahomaAway();
    const std::string report = RunProbe();
    EXPECT_NE(report.find("interface font: Arial\n"), std::string::npos) << report;
    // No face offers EASTEUROPE_CHARSET here, so the choice falls back to Arial.
    EXPECT_EQ(report.find("EASTEUROPE_CHARSET"), std::string::npos) << report;
}

TEST_F(FontSetup, ArialMissingAltogetherGivesTahoma) {
    // A replacement that names no installed face leaves Arial with nothing to list.
    AnswerArialWith("No Such Face Here");
    const std::string report = RunProbe();
    EXPECT_NE(report.find("interface font: Tahoma\n"), std::string::npos) << report;
    EXPECT_EQ(Line(report, "Arial"), "Arial:") << report;
}

}  // namespace
