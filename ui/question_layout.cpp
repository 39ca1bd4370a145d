/*
 * Pure layout arithmetic for the question dialog. The button row's width for the mode is the
 * label's minimum width, and the button positions and client size follow from it. CentreOver then
 * places the outer window over its owner.
 */
#include "ui/question_layout.h"

namespace ui {

int ButtonRowWidth(QuestionMode mode, const QuestionMetrics& m) {
    switch (mode) {
        case QuestionMode::Ok: return m.buttonWidth;
        case QuestionMode::YesNo:
        case QuestionMode::OkCancel: return 2 * m.buttonWidth + m.buttonGap;
        default: return 3 * m.buttonWidth + 2 * m.buttonGap;  // a value outside the four too
    }
}

QuestionGeometry LayoutQuestion(int textWidth, int textHeight, QuestionMode mode, const QuestionMetrics& m) {
    QuestionGeometry g{};
    int row = ButtonRowWidth(mode, m);
    g.labelWidth = textWidth < row ? row : textWidth;
    g.labelHeight = textHeight;
    // Centres the row under the label. For a 400-wide label and three 97-wide buttons with gap 8,
    // the row is 307 wide, so x = 16 + (400 - 307) / 2 = 62.
    int x = m.labelLeft + (g.labelWidth - row) / 2;
    g.buttonLefts[0] = x;
    g.buttonLefts[1] = x + m.buttonWidth + m.buttonGap;
    g.buttonLefts[2] = x + 2 * m.buttonWidth + 2 * m.buttonGap;
    g.clientWidth = 2 * m.labelLeft + g.labelWidth;
    g.clientHeight = 2 * m.labelTop + g.labelHeight + m.buttonHeight + m.belowButtons;
    g.buttonTop = g.clientHeight - m.buttonBottomMargin - m.buttonHeight;
    return g;
}

WindowBox CentreOver(const WindowBox& owner, int width, int height) {
    return {owner.left + (owner.width - width) / 2, owner.top + (owner.height - height) / 2, width, height};
}

}  // namespace ui
