// The steps after the run under Wine: the dictionary step of a real installer (its log line, the
// closing text, the dictionary on disk) and the shortcut fix-ups of patch kinds 6 and 9, read back
// from the Start-menu folders.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "engine/dictionary_patches.h"
#include "host/shell.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "host/shortcut_tables.h"
#include "ui/window_win32.h"
#include "win/support/files.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

using test_support::PolishText;
using test_support::WriteBytes;

bool CopyInto(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE);
}

bool ExistsA(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Installs product `appId` with the given entries into `dir` and records it.
int InstallProduct(int appId, const std::wstring& dir, const std::wstring& entries) {
    RemoveTree(dir);
    return RunProgram(WindowsPathFromEnv("WIZARD_SAMPLESETUP"),
                      L"--app-id " + std::to_wstring(appId) + L" --family \"" +
                          WindowsPathFromEnv("WIZARD_FAMILY") + L"\" --dir \"" + dir + L"\" " + entries);
}

class DictionaryStep : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = WindowsPathFromEnv("AFTERRUN_DICTIONARY_INSTALLER");
        dictionaries_ = WindowsPathFromEnv("AFTERRUN_DICTIONARIES");
        ASSERT_FALSE(exe_.empty());
        ASSERT_FALSE(dictionaries_.empty());
    }
    std::wstring exe_, dictionaries_;
};

// With entry 35 already current, the dictionary alone decides the closing text. (The step's own log
// line is checked in the window, in dictionary_step_test.cpp: a driver cannot see the label at a
// chosen moment of a run that processes messages only now and then.)
TEST_F(DictionaryStep, ClosingTextAndTheDictionaryOnDisk) {
    const TPatchSlownikInfo& patch = DictionaryPatches()[0];
    const std::wstring name = Widen(patch.OldFile.Name);
    enum class Start { Old, New, Other, Missing };
    struct Case {
        const char* what;
        Start start;
        TextId closing;
        const wchar_t* after;  // the release on disk afterwards: L"new", L"old", L"other" or nullptr
    };
    const Case cases[] = {
        {"old release: rewritten, UpdateFinished", Start::Old, TextId::UpdateFinished, L"new"},
        {"already new: nothing changed, NothingToUpdate", Start::New, TextId::NothingToUpdate, L"new"},
        {"other contents: UpdateFailed, untouched", Start::Other, TextId::UpdateFailed, L"other"},
        {"no dictionary: UpdateFailed", Start::Missing, TextId::UpdateFailed, nullptr},
    };
    const std::wstring dir = L"C:\\Mirvel\\Slownik";
    const std::wstring file = dir + L"\\" + name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetInstallation();
        ASSERT_EQ(InstallProduct(12, dir, L"--entry 35:" + std::to_wstring(EntryCurrentRelease(35))), 0);
        if (c.start == Start::Old || c.start == Start::Other)
            ASSERT_TRUE(CopyInto(dictionaries_ + L"\\old\\" + name, file));
        if (c.start == Start::New) ASSERT_TRUE(CopyInto(dictionaries_ + L"\\new\\" + name, file));
        if (c.start == Start::Other) ASSERT_TRUE(Corrupt(file));
        // What a killed run left: every run clears it away, whatever it finds to do.
        ASSERT_TRUE(CopyInto(dictionaries_ + L"\\old\\" + name, dir + L"\\~upd0123456789abcdef.tmp"));
        std::string other;
        ReadBytes(file, other);

        Installer app(exe_);
        ASSERT_TRUE(app.started());
        Click(app.Control(btnUpdate));
        ASSERT_TRUE(app.WaitForRunEnd(60000));
        EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(c.closing));
        if (c.closing == TextId::UpdateFinished) Screenshot("dictionary-step-final", app.main());
        EXPECT_EQ(app.Close(), 0);

        if (c.after == nullptr) {
            EXPECT_FALSE(Exists(file));
        } else if (std::wstring(c.after) == L"other") {
            std::string now;
            ASSERT_TRUE(ReadBytes(file, now));
            EXPECT_TRUE(now == other);
        } else {
            EXPECT_TRUE(SameBytes(file, dictionaries_ + L"\\" + c.after + L"\\" + name));
        }
        EXPECT_TRUE(NamesIn("C:\\Mirvel\\Slownik\\", "*.tmp").empty()) << "a temporary file was left";
    }
}

struct Link {
    bool exists = false;
    std::string target, description;
};

Link ReadLink(const std::string& path) {
    Link link;
    if (!ExistsA(path)) return link;
    link.exists = true;
    IShellLinkA* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shell))))
        return link;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        std::wstring wide(MAX_PATH * 2, L'\0');
        wide.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size())) -
            1));
        if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
            char buffer[MAX_PATH * 2] = {};
            shell->GetPath(buffer, sizeof buffer, nullptr, 0);
            link.target = buffer;
            buffer[0] = '\0';
            shell->GetDescription(buffer, sizeof buffer);
            link.description = buffer;
        }
        persist->Release();
    }
    shell->Release();
    return link;
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        programs_ = ProgramsMenuFolder(false);
        ASSERT_FALSE(programs_.empty());
    }
    void TearDown() override { CoUninitialize(); }
    // Runs the installer at `exe` to its end; the closing text.
    std::wstring Run(const char* env) {
        Installer app(WindowsPathFromEnv(env));
        EXPECT_TRUE(app.started());
        if (!app.started()) return {};
        Click(app.Control(btnUpdate));
        EXPECT_TRUE(app.WaitForRunEnd(60000));
        std::wstring closing = Caption(app.Control(lblMain));
        EXPECT_EQ(app.Close(), 0);
        return closing;
    }
    std::string programs_;
};

// Kind 6: each help shortcut of the German group is replaced by one per edition, the old one
// deleted only once both new ones exist; a pair with an edition missing stays as it was.
TEST_F(Shortcuts, KindSixReplacesTheGermanGroupsHelpShortcuts) {
    const std::string dir = "C:\\Mirvel\\Hilfe";
    const std::string group = programs_ + "\\" + GroupName(12, kGerman);
    const std::string translator = group +
                                   "\\Hilfedatei des \xDC"
                                   "bersetzungsprogramms";
    const std::string dictionary = group + "\\Hilfedatei des W\xF6rterbuchs";
    for (bool germanTranslatorHelp : {true, false}) {
        SCOPED_TRACE(germanTranslatorHelp ? "all four help files" : "no German translator help");
        ForgetInstallation();
        ASSERT_EQ(InstallProduct(12, Widen(dir), L"--entry 28:" + std::to_wstring(EntryCurrentRelease(28))),
                  0);
        const HelpFileNames help = HelpFiles();
        if (germanTranslatorHelp) ASSERT_TRUE(WriteBytes(dir + "\\" + help.translatorGerman, "Hilfe"));
        ASSERT_TRUE(WriteBytes(dir + "\\" + help.dictionaryPolish, "pomoc"));
        ASSERT_TRUE(WriteBytes(dir + "\\" + help.dictionaryGerman, "Hilfe"));
        RemoveTree(Widen(group));
        ASSERT_TRUE(CreateDirectoryA(group.c_str(), nullptr));
        // The setup's old shortcuts; the host takes UTF-8 paths, these names are the code page's.
        ASSERT_TRUE(
            CreateShortcut(dir + "\\" + help.translatorPolish, SetupShellName(translator + ".lnk"), "alt"));
        ASSERT_TRUE(
            CreateShortcut(dir + "\\" + help.dictionaryPolish, SetupShellName(dictionary + ".lnk"), "alt"));

        EXPECT_EQ(Run("AFTERRUN_HELP_INSTALLER"), PolishText(TextId::NothingToUpdate))
            << "shortcuts are no file of the patch";

        EXPECT_EQ(ReadLink(translator + ".lnk").exists, !germanTranslatorHelp);
        const Link tp = ReadLink(translator + " (Polnisch).lnk"),
                   td = ReadLink(translator + " (Deutsch).lnk");
        EXPECT_EQ(tp.exists, germanTranslatorHelp);
        EXPECT_EQ(td.exists, germanTranslatorHelp);
        if (germanTranslatorHelp) {
            EXPECT_EQ(tp.target, dir + "\\" + help.translatorPolish);
            EXPECT_EQ(td.target, dir + "\\" + help.translatorGerman);
            EXPECT_EQ(tp.description, "");
        }
        EXPECT_FALSE(ReadLink(dictionary + ".lnk").exists);
        EXPECT_EQ(ReadLink(dictionary + " (Polnisch).lnk").target, dir + "\\" + help.dictionaryPolish);
        EXPECT_EQ(ReadLink(dictionary + " (Deutsch).lnk").target, dir + "\\" + help.dictionaryGerman);
    }
}

// Kind 9: the program the patch brings gets the shortcut of the group's language, found under the
// group's Polish or English name, whole or less its last two characters.
TEST_F(Shortcuts, KindNineAddsTheQuizToTheProgramGroup) {
    const std::string dir = "C:\\Mirvel\\Angielski";
    const std::string polish = GroupName(2, kPolish), english = GroupName(2, kEnglish);
    struct Case {
        std::string group;
        const char* title;
    };
    const Case cases[] = {
        {polish, "Quiz j\xEAzykowy"},
        {english.substr(0, english.size() - 2), "Language Quiz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        for (const std::string& g :
             {polish, polish.substr(0, polish.size() - 2), english, english.substr(0, english.size() - 2)})
            RemoveTree(Widen(programs_ + "\\" + g));
        // The quiz is the current release already; the step adds its shortcut all the same.
        ASSERT_EQ(InstallProduct(2, Widen(dir), L"--entry 23:" + std::to_wstring(EntryCurrentRelease(23))),
                  0);
        ASSERT_TRUE(CreateDirectoryA((programs_ + "\\" + c.group).c_str(), nullptr));

        EXPECT_EQ(Run("AFTERRUN_ADDED_INSTALLER"), PolishText(TextId::NothingToUpdate));

        const Link link = ReadLink(programs_ + "\\" + c.group + "\\" + c.title + ".lnk");
        EXPECT_TRUE(link.exists);
        EXPECT_EQ(link.target, dir + "\\MVQUIZ.EXE");
        EXPECT_EQ(link.description, c.title);
        // Only the Start-menu record of the group's language: nothing else in the folder.
        EXPECT_EQ(NamesIn(programs_ + "\\" + c.group + "\\", "*.lnk").size(), 1u);
    }
}

}  // namespace
