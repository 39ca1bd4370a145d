#pragma once
// TfrmPytanie (untPytanie; "pytanie" is Polish for question): the installer's own modal message and
// question box. Its captions follow the interface language and its font the language's charset; it
// sizes itself to the text, lays out one to three buttons centred under it and centres itself over
// its owner.
#include <windows.h>

#include <string>
#include <string_view>

#include "texts/language.h"
#include "ui/gdi_win32.h"
#include "ui/layout.h"
#include "ui/question_layout.h"
#include "ui/window_win32.h"

namespace ui {

class TfrmPytanie {
public:
    // Button results: the message-box results for Yes, No and Cancel.
    static constexpr int kResultYes = IDYES;
    static constexpr int kResultNo = IDNO;
    static constexpr int kResultCancel = IDCANCEL;

    TfrmPytanie() = default;
    TfrmPytanie(const TfrmPytanie&) = delete;
    TfrmPytanie& operator=(const TfrmPytanie&) = delete;
    ~TfrmPytanie();

    // Creates the (hidden) dialog; `owner` is the main window.
    bool Create(HINSTANCE instance, HWND owner, int dpi);
    HWND hwnd() const { return hwnd_; }

    void SetLanguage(Language language);
    // Shows `text` modally with the buttons of `mode` and returns the result of the button pressed.
    // The owner is disabled while the dialog is shown.
    int Ask(HWND owner, std::u16string_view text, QuestionMode mode);
    bool IsShowing() const { return showing_; }

    void SetDpi(int dpi);

private:
    // The trampoline sets hwnd_ and forwards here.
    template <class Owner>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;

    void OnCommand(int id);
    void Close(int result);
    void ApplyFont();
    void ApplyModeCaptions();
    QuestionMetrics Metrics() const;

    // The buttons Yes ("tak"), No ("nie") and Cancel ("anuluj"), and the message label.
    HWND btnTak_ = nullptr, btnNie_ = nullptr, btnAnuluj_ = nullptr, lblPytanie_ = nullptr;
    FontRequest fontRequest_{"MS Sans Serif", layout::kQuestionFontHeight, false, DEFAULT_CHARSET};
    Font font_;
    Language language_ = 0;
    int dpi_ = 96;
    QuestionMode mode_ = QuestionMode::Ok;
    bool showing_ = false;
    bool done_ = false;
    int result_ = 0;
};

}  // namespace ui
