#pragma once
// TfrmMainPatcher (untMainPatcher): the installer's one main window, a fixed one-page wizard: a
// white title band, the main text with the language chooser, and a bottom bar with the Update and
// close buttons. It owns the state the update run and the steps after it share, and is the run's
// host: the run itself (update_run.cpp) is portable.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/language.h"
#include "ui/flag_images.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/gdi_win32.h"
#include "ui/update_run.h"

namespace ui {

class TfrmMainPatcher : public UpdateRunHost {
public:
    TfrmMainPatcher() = default;
    TfrmMainPatcher(const TfrmMainPatcher&) = delete;
    TfrmMainPatcher& operator=(const TfrmMainPatcher&) = delete;
    ~TfrmMainPatcher() override;

    // Creates the window (hidden) with every component; FormCreate runs inside. Reads nothing of
    // the build configuration.
    bool Create(HINSTANCE instance, HICON icon);
    // The question dialog the window re-captions with its language and shows messages in.
    void AttachQuestionDialog(TfrmPytanie* dialog) { frmPytanie_ = dialog; }
    HWND hwnd() const { return hwnd_; }
    int Dpi() const { return dpi_; }

    // Handlers, named as the program names them. TimerPostepProcTimer: the progress ("postęp") timer
    // of the dictionary step.
    void FormCreate();
    void FormShow();
    void SetInterfaceLanguage(Language language);
    // The click handler the five language buttons share (the program's btnPolskiClick).
    void LanguageButtonsClick();
    void btnUpdateClick();
    void btnZamknijClick();
    void TimerPostepProcTimer();

    // The update run with this window as its host (update_run_win32.cpp): what btnUpdateClick does.
    void RunUpdate();

    // UpdateRunHost: the window's part (this file's .cpp), the services (update_run_win32.cpp) and
    // the steps after the run (after_run_win32.cpp).
    Language InterfaceLanguage() const override { return interfaceLanguage_; }
    void SetMainLabel(std::u16string_view text) override;
    void AppendToMainLabel(std::u16string_view text) override;
    void ShowMessage(std::u16string_view text) override;  // question dialog, mode 0
    void ProcessMessages() override { PumpMessages(); }
    void EnableRunButtons(bool enabled) override;
    void FocusCloseButton() override;
    std::optional<std::string> ChooseProgramFolder() override;  // dlgOtworz, the open ("otwórz") dialog
    std::u16string SystemText(std::string_view text) override;
    std::string FindInstallDir(std::int32_t appId) override;
    bool DirectoryExists(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> WordStartupFolders() override;
    ReleaseMatch IdentifyRelease(int entry, const std::string& path) override;
    bool ReplaceFile(int entry, const std::string& path) override;
    void RemoveLeftTemporaries(const std::string& path) override;
    DictionaryStepOutcome RunDictionaryStep(const std::string& installDir) override;
    void FixShortcutsAfterRun(const std::string& installDir) override;

    std::u16string MainLabel() const;
    void PumpMessages();
    void EnableProgressTimer(bool enabled);
    // The dictionary step's progress: the percent the line patch writes and the label text the
    // timer appends it to.
    std::int32_t progressPercent = 0;
    std::u16string savedLabelText;

    // The trampoline sets hwnd_ and forwards here.
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;

private:
    struct FlagButton {
        HWND hwnd = nullptr;
        bool pressed = false;
        bool hot = false;
        Bitmap image;
        WNDPROC buttonProc = nullptr;  // the button class's own procedure, which ours wraps
    };

    void CreateComponents();
    void Layout();
    void ApplyFonts();
    void OnCommand(int id, int code);
    void OnFlagClicked(std::size_t index);
    void SetFlagPressed(std::size_t index, bool pressed);
    void DrawFlagButton(const DRAWITEMSTRUCT& item);
    void MoveFlagButton(std::size_t index, int left);
    void ShowSpecialEdition();
    void AutoSizeLabel(HWND label, const Font& font);
    LRESULT OnCtlColor(HDC dc, HWND control);
    static LRESULT CALLBACK FlagSubclassProc(HWND, UINT, WPARAM, LPARAM);

    HINSTANCE instance_ = nullptr;
    TfrmPytanie* frmPytanie_ = nullptr;
    int dpi_ = 96;

    // The components, by the program's own Polish names: panels (pnl), the bevel over the button bar,
    // the close button (btnZamknij, "finish"), the title (lblTytul), the step or version line
    // (lblKrok), the language chooser's caption (lblJezyk), the main text, the special-edition line
    // (lblWersjaSpecjalna).
    HWND pnlMain_ = nullptr, pnlTop_ = nullptr, pnlBottom_ = nullptr, pnlIntro_ = nullptr;
    HWND Bevel1_ = nullptr, btnZamknij_ = nullptr, btnUpdate_ = nullptr;
    HWND lblTytul_ = nullptr, lblKrok_ = nullptr, lblJezyk_ = nullptr, lblMain_ = nullptr;
    HWND lblWersjaSpecjalna_ = nullptr;
    std::array<FlagButton, kFlagCount> flags_;  // in the order of the window's flag table
    std::array<int, kFlagCount> flagLefts_{};   // 96-DPI left of each flag button

    FontRequest windowFontRequest_, titleFontRequest_, stepFontRequest_, mainFontRequest_,
        chooserFontRequest_;
    Font windowFont_, titleFont_, stepFont_, mainFont_, chooserFont_;

    Language interfaceLanguage_ = 0;
    // The finished and success flags, and whether the last run changed anything: a language change
    // shows the closing text that run showed.
    RunState runState_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool shown_ = false;
    std::wstring openDialogTitle_;
};

}  // namespace ui
