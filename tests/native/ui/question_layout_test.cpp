// The question dialog's arithmetic at 96 DPI: the numbers the dialog must show.
#include <gtest/gtest.h>

#include "ui/question_layout.h"

namespace {

// The metrics go in the aggregate order of QuestionMetrics. The cases bear out that 97 is the
// button width and 23 its height, with 6 pixels kept below the buttons.
constexpr ui::QuestionMetrics kDesign{16, 16, 97, 23, 8, 6, 8};

TEST(QuestionLayout, ButtonRowsAndClientSizes) {
    struct Case {
        const char* what;
        int textWidth, textHeight;
        ui::QuestionMode mode;
        int labelWidth, clientWidth, clientHeight, tak, nie, anuluj;
    };
    using enum ui::QuestionMode;
    // The label width is the larger of the text width and the button row: 97 for one button, 202
    // for two (2 × 97 + 8), 307 for three. The client width is that plus 32, and the height is 63
    // plus the text height. The lefts start at 16 + (label − row) / 2 and step by 105. For 400
    // wide with one button that is 16 + 303/2 = 167, and for 100 it is 16 + 3/2 = 17.
    const Case cases[] = {
        {"one word, mode 0: widened to the OK button", 40, 14, Ok, 97, 129, 77, 16, 121, 226},
        {"empty text: the button row only", 0, 0, Ok, 97, 129, 63, 16, 121, 226},
        {"long text wrapped at 400", 400, 28, Ok, 400, 432, 91, 16 + 151, 16 + 151 + 105, 16 + 151 + 210},
        {"mode 1 row is 202", 50, 14, YesNo, 202, 234, 77, 16, 121, 226},
        {"mode 2 row is 202", 300, 14, OkCancel, 300, 332, 77, 16 + 49, 16 + 49 + 105, 16 + 49 + 210},
        {"mode 3 row is 307", 50, 14, YesNoCancel, 307, 339, 77, 16, 121, 226},
        {"any other mode shows three", 50, 14, static_cast<ui::QuestionMode>(9), 307, 339, 77, 16, 121, 226},
        {"odd difference truncates", 100, 14, Ok, 100, 132, 77, 17, 122, 227},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::QuestionGeometry g = ui::LayoutQuestion(c.textWidth, c.textHeight, c.mode, kDesign);
        EXPECT_EQ(g.labelWidth, c.labelWidth);
        EXPECT_EQ(g.clientWidth, c.clientWidth);
        EXPECT_EQ(g.clientHeight, c.clientHeight);
        EXPECT_EQ(g.buttonLefts[0], c.tak);
        EXPECT_EQ(g.buttonLefts[1], c.nie);
        EXPECT_EQ(g.buttonLefts[2], c.anuluj);
        EXPECT_EQ(g.buttonTop + 23 + 6, g.clientHeight) << "buttons keep 6 pixels to the bottom";
    }
}

TEST(QuestionLayout, CentringTruncatesTowardZero) {
    // Owner 513 x 383 at (100, 100); dialog 135 x 96: (100 + 378/2, 100 + 287/2).
    ui::WindowBox b = ui::CentreOver({100, 100, 513, 383}, 135, 96);
    EXPECT_EQ(b.left, 289);
    EXPECT_EQ(b.top, 243);
    // A dialog wider than its owner moves left of it: (-1)/2 truncates to 0, (-3)/2 to -1.
    EXPECT_EQ(ui::CentreOver({10, 10, 100, 100}, 101, 103).left, 10);
    EXPECT_EQ(ui::CentreOver({10, 10, 100, 100}, 101, 103).top, 9);
}

}  // namespace
