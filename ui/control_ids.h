#pragma once
// Window classes and control ids of the installer's windows. The Windows tests find the windows and
// controls by these, so they are part of the installer's outside face: never renumber them.

namespace ui {

inline constexpr const wchar_t* kMainWindowClass = L"TfrmMainPatcher";
inline constexpr const wchar_t* kQuestionWindowClass = L"TfrmPytanie";
inline constexpr const wchar_t* kPanelClass = L"TPatcherPanel";

// TfrmMainPatcher. Panels nest: pnlMain holds pnlTop, pnlBottom and pnlIntro; each control is a
// child of the panel the window's table places it in.
namespace main_ids {
inline constexpr int pnlMain = 100;
inline constexpr int pnlTop = 101;
inline constexpr int pnlBottom = 102;
inline constexpr int pnlIntro = 103;
inline constexpr int Bevel1 = 110;
inline constexpr int btnZamknij = 111;
inline constexpr int btnUpdate = 112;
inline constexpr int lblTytul = 120;
inline constexpr int lblKrok = 121;
inline constexpr int lblJezyk = 122;
inline constexpr int lblMain = 123;
inline constexpr int lblWersjaSpecjalna = 124;
inline constexpr int btnPolski = 130;
inline constexpr int btnAngielski = 131;
inline constexpr int btnNiemiecki = 132;
inline constexpr int btnFrancuski = 133;
inline constexpr int btnWloski = 134;
}  // namespace main_ids

// TfrmPytanie.
namespace question_ids {
inline constexpr int btnTak = 201;
inline constexpr int btnNie = 202;
inline constexpr int btnAnuluj = 203;
inline constexpr int lblPytanie = 204;
}  // namespace question_ids

// The window timer of the main window that shows the dictionary patch's percentage.
inline constexpr unsigned kTimerPostepProcId = 1;

}  // namespace ui
