#pragma once
// TfrmMainPatcher (untMainPatcher): the installer's one main window, a fixed one-page wizard: a
// white title band, the main text with the language chooser, and a bottom bar with the Update and
// close buttons. It owns the state the update run and the steps after it share.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/language.h"
#include "ui/flag_images.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/gdi_win32.h"

namespace ui {

class TfrmMainPatcher {
public:
    TfrmMainPatcher() = default;
    TfrmMainPatcher(const TfrmMainPatcher&) = delete;
    TfrmMainPatcher& operator=(const TfrmMainPatcher&) = delete;
    ~TfrmMainPatcher();

    // Creates the window (hidden) with every component; FormCreate runs inside. Reads nothing of
    // the build configuration.
    bool Create(HINSTANCE instance, HICON icon);
    // The question dialog the window re-captions with its language and shows messages in.
    void AttachQuestionDialog(TfrmPytanie* dialog) { frmPytanie_ = dialog; }
    HWND hwnd() const { return hwnd_; }
    int Dpi() const { return dpi_; }

    // Handlers, named as the program names them.
    void FormCreate();
    void FormShow();
    void SetInterfaceLanguage(Language language);
    void btnPolskiClick();
    void btnUpdateClick();
    void btnZamknijClick();
    bool FormCloseQuery();
    void TimerPostepProcTimer();

    // The update run (update_run_win32.cpp) and the steps after it (after_run_win32.cpp).
    void RunUpdate();
    bool RunDictionaryStep(const std::string& installDir);
    void FixShortcutsAfterRun(const std::string& installDir);

    // What the run and the steps after it use of the window.
    Language InterfaceLanguage() const { return interfaceLanguage_; }
    void AppendToMainLabel(std::u16string_view text);
    void SetMainLabel(std::u16string_view text);
    std::u16string MainLabel() const;
    void ShowMessage(std::u16string_view text);  // question dialog, mode 0
    void PumpMessages();
    void EnableProgressTimer(bool enabled);
    std::int32_t progressPercent = 0;
    std::u16string savedLabelText;
    bool successFlag = false;
    bool finishedFlag = false;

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
    // dlgOtworz: the directory of the program file the user picks; false when cancelled.
    bool dlgOtworzExecute(std::string& directory);
    void ShowSpecialEdition();
    void AutoSizeLabel(HWND label, const Font& font);
    LRESULT OnCtlColor(HDC dc, HWND control);
    static LRESULT CALLBACK FlagSubclassProc(HWND, UINT, WPARAM, LPARAM);

    HINSTANCE instance_ = nullptr;
    TfrmPytanie* frmPytanie_ = nullptr;
    int dpi_ = 96;

    HWND pnlMain_ = nullptr, pnlTop_ = nullptr, pnlBottom_ = nullptr, pnlIntro_ = nullptr;
    HWND Bevel1_ = nullptr, btnZamknij_ = nullptr, btnUpdate_ = nullptr;
    HWND lblTytul_ = nullptr, lblKrok_ = nullptr, lblJezyk_ = nullptr, lblMain_ = nullptr;
    HWND lblWersjaSpecjalna_ = nullptr;
    std::array<FlagButton, kFlagCount> flags_;  // Polish, English, German, French, Italian
    std::array<int, kFlagCount> flagLefts_{};   // 96-DPI left of each flag button

    FontSpec windowFontSpec_, tytulFontSpec_, krokFontSpec_, mainFontSpec_, jezykFontSpec_;
    Font windowFont_, tytulFont_, krokFont_, mainFont_, jezykFont_;

    Language interfaceLanguage_ = 0;
    // Whether the last run changed anything: a language change then shows the closing text that
    // run showed (274 for a run that changed nothing, not 272).
    bool changedFlag_ = false;
    bool running_ = false;
    bool closeRequested_ = false;
    bool shown_ = false;
    std::wstring openDialogTitle_;
};

}  // namespace ui
