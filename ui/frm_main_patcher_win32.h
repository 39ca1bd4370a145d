#pragma once
// TfrmMainPatcher (untMainPatcher): the installer's one main window, a fixed one-page wizard: a
// white title band, the main text with the language chooser, and a bottom bar with the Update and
// close buttons. It owns the state the update run and the steps after it share, and is the run's
// view: it draws what the run shows and forwards the user's input. The run and its decisions
// (update_run.cpp, after_run.cpp) are portable; what the run does to the machine goes through the
// services the entry sequence attaches (RunServices).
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
#include "ui/window_win32.h"

namespace ui {

class TfrmMainPatcher final : public UpdateRunView {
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
    // What the update run does to the machine; without them the Update button runs nothing.
    void AttachRunServices(UpdateRunServices* services) { runServices_ = services; }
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

    // The update run with this window as its view and the attached services (update_run_win32.cpp):
    // what btnUpdateClick does.
    void RunUpdate();

    // UpdateRunView: this file's .cpp, and the open-file dialog and code-page text in
    // update_run_win32.cpp.
    Language InterfaceLanguage() const override { return interfaceLanguage_; }
    std::u16string MainLabel() const override;
    void SetMainLabel(std::u16string_view text) override;
    void AppendToMainLabel(std::u16string_view text) override;
    void ShowMessage(std::u16string_view text) override;  // question dialog, mode 0
    void ProcessMessages() override;
    void EnableRunButtons(bool enabled) override;
    void FocusCloseButton() override;
    std::optional<std::string> ChooseProgramFolder() override;  // dlgOtworz, the open ("otwórz") dialog
    std::u16string SystemText(std::string_view text) override;
    void StartProgress(std::u16string_view label) override;  // TimerPostepProc on
    void StopProgress() override;                            // TimerPostepProc off
    std::int32_t& ProgressPercent() override { return progressPercent_; }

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

    // The trampoline sets hwnd_ and forwards here.
    template <class Owner>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;

    HINSTANCE instance_ = nullptr;
    TfrmPytanie* frmPytanie_ = nullptr;
    UpdateRunServices* runServices_ = nullptr;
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
    // The dictionary step's progress: the percent the line patch writes and the label text the
    // timer appends it to.
    std::int32_t progressPercent_ = 0;
    std::u16string savedLabelText_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool shown_ = false;
    std::wstring openDialogTitle_;
};

}  // namespace ui
