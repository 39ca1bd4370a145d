#pragma once
// Geometry of the installer's windows in pixels at 96 DPI; at any other DPI every value is scaled
// with it (Scale in gdi_win32.h). Positions are relative to the control's parent panel.

namespace ui::layout {

struct Rect {
    int left, top, width, height;
};

// TfrmMainPatcher: client area, panels and their inner borders.
inline constexpr int kMainClientWidth = 505;
inline constexpr int kMainClientHeight = 355;
inline constexpr int kTopHeight = 53;
inline constexpr int kBottomHeight = 37;
inline constexpr int kBottomBorder = 3;  // pnlBottom's inner border
inline constexpr int kIntroBorder = 12;  // pnlIntro's inner border
inline constexpr Rect kPnlTop{0, 0, kMainClientWidth, kTopHeight};
inline constexpr Rect kPnlBottom{0, kMainClientHeight - kBottomHeight, kMainClientWidth, kBottomHeight};
inline constexpr Rect kPnlIntro{0, kTopHeight, kMainClientWidth,
                                kMainClientHeight - kTopHeight - kBottomHeight};
static_assert(kPnlIntro.height == 265);

inline constexpr Rect kBevel1{kBottomBorder, kBottomBorder, kMainClientWidth - 2 * kBottomBorder, 8};
inline constexpr Rect kBtnUpdate{5, 10, 100, 25};
inline constexpr Rect kBtnZamknij{403, 10, 100, 25};

inline constexpr Rect kLblTytul{8, 8, 489, 15};
inline constexpr int kLblKrokLeft = 20;
inline constexpr int kLblKrokTop = 28;

inline constexpr Rect kLblMain{kIntroBorder, kIntroBorder, kMainClientWidth - 2 * kIntroBorder, 217};
static_assert(kLblMain.width == 481);
inline constexpr int kLblWersjaSpecjalnaLeft = 12;
inline constexpr int kLblWersjaSpecjalnaTop = 212;
inline constexpr int kLblJezykLeft = 12;
inline constexpr int kLblJezykTop = 240;

// Flag buttons: left of each, in the order Polish, English, German, French, Italian.
inline constexpr int kFlagTop = 236;
inline constexpr int kFlagWidth = 38;
inline constexpr int kFlagHeight = 24;
inline constexpr int kFlagLefts[5] = {200, 238, 276, 314, 352};
inline constexpr int kFlagImageWidth = 32;
inline constexpr int kFlagImageHeight = 18;

// TimerPostepProc: the toolkit default interval.
inline constexpr unsigned kTimerIntervalMs = 1000;

// Font heights (negative: character height, as LOGFONT takes them).
inline constexpr int kWindowFontHeight = -11;
inline constexpr int kTitleFontHeight = -12;

// TfrmPytanie, design values.
inline constexpr int kQuestionLabelLeft = 16;
inline constexpr int kQuestionLabelTop = 16;
inline constexpr int kQuestionLabelMaxWidth = 400;
inline constexpr int kQuestionButtonWidth = 97;
inline constexpr int kQuestionButtonHeight = 23;
inline constexpr int kQuestionButtonGap = 8;
inline constexpr int kQuestionButtonBottomMargin = 6;  // buttons are anchored to the bottom
inline constexpr int kQuestionBelowButtons = 8;        // client height = 2 * top + label + button + this
inline constexpr int kQuestionDesignClientWidth = 322;
inline constexpr int kQuestionDesignClientHeight = 124;
// Where the buttons stand until the first message lays them out: btnTak, btnNie, btnAnuluj.
inline constexpr int kQuestionDesignButtonLefts[3] = {8, 112, 216};
inline constexpr int kQuestionDesignButtonTop = 95;
inline constexpr int kQuestionFontHeight = -11;

}  // namespace ui::layout
