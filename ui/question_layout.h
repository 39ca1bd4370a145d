#pragma once
// How the question dialog lays itself out around a message: the label fitted to the text, the
// button row centred under it, the client area around both, the dialog centred over its owner.
// Pure arithmetic on already scaled pixel values, so it is the same at every DPI.
#include <cstdint>

namespace ui {

// Which buttons the dialog shows; the values are the program's dialog modes 0..3.
enum class QuestionMode : std::uint8_t {
    Ok = 0,           // btnTak captioned "OK"
    YesNo = 1,        // btnTak, btnNie; Esc is No
    OkCancel = 2,     // btnTak "OK", btnNie captioned Cancel and answering No; Esc is that button
    YesNoCancel = 3,  // all three; Esc is Cancel
};

struct QuestionMetrics {
    int labelLeft, labelTop;
    int buttonWidth, buttonHeight, buttonGap;
    int buttonBottomMargin, belowButtons;
};

struct QuestionGeometry {
    int labelWidth, labelHeight;
    int buttonLefts[3];  // btnTak, btnNie, btnAnuluj
    int buttonTop;
    int clientWidth, clientHeight;
};

int ButtonRowWidth(QuestionMode mode, const QuestionMetrics& m);

// `textWidth` and `textHeight`: the label's size after fitting the text (width at most the maximum).
QuestionGeometry LayoutQuestion(int textWidth, int textHeight, QuestionMode mode, const QuestionMetrics& m);

struct WindowBox {
    int left, top, width, height;
};
// Top-left corner of a window of `width` x `height` centred over `owner` (outer sizes), quotients
// truncated toward zero: a dialog larger than its owner moves up and left of it.
WindowBox CentreOver(const WindowBox& owner, int width, int height);

}  // namespace ui
