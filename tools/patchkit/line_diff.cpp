/*
 * Computes a shortest line edit between two line lists and renders it as a USUN/DOD script. Number
 * maps each distinct line to a small integer; MinimalLineEdit sizes the per-line flag vectors and
 * hands both integer lists to Differ. Differ::Diff trims the common ends and splits the rest
 * recursively at the point MiddleSnake finds, marking lines it cannot match. MakeLineScript then
 * walks both flag vectors in step to emit the script.
 */
#include "tools/patchkit/line_diff.h"

#include <cstdint>
#include <unordered_map>

namespace patchkit {

namespace {

// Lines as small integers, so that comparing two lines is one comparison.
struct Numbered {
    std::vector<std::int32_t> a;
    std::vector<std::int32_t> b;
};

// Ids follow first appearance across old then new lines, e.g. old {"x","y","x"} gives a = {0,1,0}.
// The map's keys view the caller's lines and live only inside this call.
Numbered Number(const std::vector<std::string_view>& oldLines,
                const std::vector<std::string_view>& newLines) {
    std::unordered_map<std::string_view, std::int32_t> ids;
    ids.reserve(oldLines.size() + newLines.size());
    auto id = [&ids](std::string_view line) {
        // The size is read before the insert happens, so a new line gets the count of distinct
        // lines seen before it, and a repeated line keeps its first id.
        return ids.try_emplace(line, static_cast<std::int32_t>(ids.size())).first->second;
    };
    Numbered n;
    n.a.reserve(oldLines.size());
    n.b.reserve(newLines.size());
    for (std::string_view l : oldLines) n.a.push_back(id(l));
    for (std::string_view l : newLines) n.b.push_back(id(l));
    return n;
}

class Differ {
public:
    Differ(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b, LineEdit& edit)
        : a_(a), b_(b), edit_(edit) {}

    // Marks a shortest edit of a[aLo, aHi) into b[bLo, bHi).
    void Diff(std::ptrdiff_t aLo, std::ptrdiff_t aHi, std::ptrdiff_t bLo, std::ptrdiff_t bHi) {
        while (aLo < aHi && bLo < bHi && a_[aLo] == b_[bLo]) ++aLo, ++bLo;
        while (aLo < aHi && bLo < bHi && a_[aHi - 1] == b_[bHi - 1]) --aHi, --bHi;
        // Lines trimmed as common prefix or suffix stay unmarked; once one side is empty, all that
        // is left of the other side is inserted or deleted.
        if (aLo == aHi || bLo == bHi) {
            for (std::ptrdiff_t i = aLo; i < aHi; ++i) edit_.deleted[i] = 1;
            for (std::ptrdiff_t j = bLo; j < bHi; ++j) edit_.inserted[j] = 1;
            return;
        }
        std::ptrdiff_t x = 0, y = 0;
        // If no meeting point is found within maxD steps, the whole range is marked as replaced,
        // which is still a valid edit.
        if (!MiddleSnake(aLo, aHi, bLo, bHi, x, y)) {
            for (std::ptrdiff_t i = aLo; i < aHi; ++i) edit_.deleted[i] = 1;
            for (std::ptrdiff_t j = bLo; j < bHi; ++j) edit_.inserted[j] = 1;
            return;
        }
        // The split point is relative to (aLo, bLo), so it is shifted back to absolute indices
        // before each half is diffed.
        Diff(aLo, aLo + x, bLo, bLo + y);
        Diff(aLo + x, aHi, bLo + y, bHi);
    }

private:
    // Finds a point (x, y), relative to (aLo, bLo), on a shortest edit path where the forward and the
    // backward searches meet. False when the two ranges have nothing in common.
    bool MiddleSnake(std::ptrdiff_t aLo, std::ptrdiff_t aHi, std::ptrdiff_t bLo, std::ptrdiff_t bHi,
                     std::ptrdiff_t& outX, std::ptrdiff_t& outY) {
        const std::ptrdiff_t n = aHi - aLo, m = bHi - bLo;
        const std::int32_t* a = a_.data() + aLo;
        const std::int32_t* b = b_.data() + bLo;
        // maxD is ceil((n + m) / 2); with n = 3, m = 2 this gives maxD = 3, offset 3 and 8 slots,
        // so diagonals -3..3 and the i1 ± 1 reads stay inside the arrays.
        const std::ptrdiff_t maxD = (n + m + 1) / 2;
        const std::ptrdiff_t offset = maxD;
        const std::ptrdiff_t length = 2 * maxD + 2;
        // The buffers are shared by every call, but MiddleSnake finishes and copies out its result
        // before Diff recurses, so reusing them is harmless.
        forward_.assign(static_cast<std::size_t>(length), -1);
        backward_.assign(static_cast<std::size_t>(length), -1);
        std::ptrdiff_t* v1 = forward_.data();
        std::ptrdiff_t* v2 = backward_.data();
        // Seeding diagonal 1 with 0 lets the first step on diagonal 0 start at x = 0.
        v1[offset + 1] = 0;
        v2[offset + 1] = 0;
        const std::ptrdiff_t delta = n - m;
        // With an odd delta the paths can only first overlap after a forward step, with an even
        // delta after a backward one, so only that pass tests for meeting.
        const bool front = (delta % 2) != 0;  // the forward search checks for overlap
        std::ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        for (std::ptrdiff_t d = 0; d < maxD; ++d) {
            for (std::ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const std::ptrdiff_t i1 = offset + k1;
                std::ptrdiff_t x1 =
                    (k1 == -d || (k1 != d && v1[i1 - 1] < v1[i1 + 1])) ? v1[i1 + 1] : v1[i1 - 1] + 1;
                std::ptrdiff_t y1 = x1 - k1;
                while (x1 < n && y1 < m && a[x1] == b[y1]) ++x1, ++y1;
                v1[i1] = x1;
                // A path past the right or bottom edge makes the outermost diagonals useless, so
                // later rounds skip them.
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const std::ptrdiff_t i2 = offset + delta - k1;
                    if (i2 >= 0 && i2 < length && v2[i2] != -1 && x1 >= n - v2[i2]) {
                        outX = x1;
                        outY = y1;
                        return true;
                    }
                }
            }
            for (std::ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const std::ptrdiff_t i2 = offset + k2;
                std::ptrdiff_t x2 =
                    (k2 == -d || (k2 != d && v2[i2 - 1] < v2[i2 + 1])) ? v2[i2 + 1] : v2[i2 - 1] + 1;
                std::ptrdiff_t y2 = x2 - k2;
                while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) ++x2, ++y2;
                v2[i2] = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const std::ptrdiff_t i1 = offset + delta - k2;
                    if (i1 >= 0 && i1 < length && v1[i1] != -1) {
                        const std::ptrdiff_t x1 = v1[i1];
                        const std::ptrdiff_t y1 = offset + x1 - i1;
                        // The paths have met once the forward x plus the backward x cover all n
                        // old lines on the matching diagonal.
                        if (x1 >= n - x2) {
                            outX = x1;
                            outY = y1;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    const std::vector<std::int32_t>& a_;
    const std::vector<std::int32_t>& b_;
    LineEdit& edit_;
    std::vector<std::ptrdiff_t> forward_;
    std::vector<std::ptrdiff_t> backward_;
};

}  // namespace

LineEdit MinimalLineEdit(const std::vector<std::string_view>& oldLines,
                         const std::vector<std::string_view>& newLines) {
    Numbered numbered = Number(oldLines, newLines);
    LineEdit edit;
    edit.deleted.assign(oldLines.size(), 0);
    edit.inserted.assign(newLines.size(), 0);
    Differ differ(numbered.a, numbered.b, edit);
    differ.Diff(0, static_cast<std::ptrdiff_t>(oldLines.size()), 0,
                static_cast<std::ptrdiff_t>(newLines.size()));
    return edit;
}

std::string MakeLineScript(const std::vector<std::string_view>& oldLines,
                           const std::vector<std::string_view>& newLines) {
    LineEdit edit = MinimalLineEdit(oldLines, newLines);
    std::string script;
    // Each deletion is emitted before any insertion at the same point. For old {A,B} and new {A,C}
    // the script is "USUN 1" then "DOD 1 C".
    std::size_t i = 0, j = 0;  // j is also the count of output lines written so far
    while (i < oldLines.size() || j < newLines.size()) {
        if (i < oldLines.size() && edit.deleted[i]) {
            script += "USUN\r\n" + std::to_string(j) + "\r\n";
            ++i;
        } else if (j < newLines.size() && edit.inserted[j]) {
            script += "DOD\r\n" + std::to_string(j) + "\r\n";
            script += newLines[j];
            script += "\r\n";
            ++j;
        } else {
            // Unmarked lines are common to both lists, and their counts agree, so advancing both
            // keeps them aligned.
            ++i;
            ++j;
        }
    }
    return script;
}

}  // namespace patchkit
