// wizarddemo INSTALLER: runs the installer as a user would, without a user. Prints the window's
// title, the main label each time it changes (the opening text, the progress log, the closing
// text), every message the installer shows, and the paths of the screenshots it saves (in the
// directory WIZARD_SHOTS_DIR names). Exit code 0 when the run ended without errors.
#include <windows.h>

#include <cstdio>
#include <string>

#include "data/text_ids.h"
#include "tools/wizarddriver/driver.h"
#include "texts/text_table.h"
#include "ui/control_ids.h"

namespace {

using namespace test_support;

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Prints the window's text as it grows, indented, without carriage returns.
class LogPrinter {
public:
    void Add(const std::wstring& text) {
        std::string out;
        for (char c : Utf8(text)) {
            if (c == '\r') continue;
            if (atLineStart_ && c != '\n') out += "    ";
            out += c;
            atLineStart_ = c == '\n';
        }
        Print(out);
    }
    void EndLine() {
        if (!atLineStart_) Print("\n");
        atLineStart_ = true;
    }

private:
    bool atLineStart_ = true;
};

void Shot(const std::string& name, HWND window) {
    std::string path = Screenshot(name, window);
    if (!path.empty()) Print("screenshot: " + path + "\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: wizarddemo INSTALLER.exe\n", stderr);
        return 2;
    }
    Installer app(argv[1]);
    if (!app.started()) {
        std::fputs("wizarddemo: the installer's window did not appear\n", stderr);
        return 1;
    }
    using namespace ui::main_ids;
    HWND label = app.Control(lblMain), update = app.Control(btnUpdate);
    Print("window: " + Utf8(Caption(app.main())) + "\n");
    Print(Utf8(Caption(app.Control(lblKrok))) + "\n\n");
    LogPrinter log;
    log.Add(Caption(label));
    log.EndLine();
    Shot("demo-1-start", app.main());

    Print("pressing \"" + Utf8(Caption(update)) + "\"\n\n");
    Click(update);  // posted: the log is read while the run goes on
    // The window answers only where the run processes messages, which is where its log is complete:
    // a question kept waiting all the time is answered with each step of the log.
    std::wstring shown = Caption(label);
    bool ended = false;
    const DWORD start = GetTickCount();
    while (!ended && GetTickCount() - start < 120000) {
        std::wstring now = Caption(label);
        if (now != shown) {
            // A growing log prints only its new part.
            bool grew = now.size() > shown.size() && now.compare(0, shown.size(), shown) == 0;
            if (!grew) log.EndLine();
            log.Add(grew ? now.substr(shown.size()) : now);
            shown = now;
        }
        if (HWND question = app.VisibleQuestion()) {
            log.EndLine();
            Print("message: " + Utf8(Caption(FindChild(question, ui::question_ids::lblPytanie))) + "\n\n");
            Shot("demo-message", app.main());
            Click(FindChild(question, ui::question_ids::btnTak));
            app.WaitForNoQuestion();
        }
        ended =
            IsWindowEnabled(update) && shown.find(L"\r\n") == std::wstring::npos && !app.VisibleQuestion();
    }
    log.EndLine();
    Print("\n");
    if (!ended) {
        std::fputs("wizarddemo: the run did not end within two minutes\n", stderr);
        return 1;
    }
    Shot("demo-2-final", app.main());
    std::wstring closing = Caption(label);
    bool errors = false;  // the closing text UpdateFailed in whichever language the window shows
    for (Language language = kPolish; language <= kItalian; ++language) {
        std::u16string failed = GetInstalTextW(language, static_cast<int>(TextId::UpdateFailed), false);
        errors = errors || closing == std::wstring(failed.begin(), failed.end());
    }
    Print("closing text: " + Utf8(closing) + "\n");
    Print("pressing \"" + Utf8(Caption(app.Control(btnZamknij))) + "\"\n");
    int code = app.Close();
    Print("installer exit code: " + std::to_string(code) + "\n");
    return errors || code != 0 ? 1 : 0;
}
