/*
 * Builds the text table at compile time from the cells in text_table.inc, indexed by id and
 * column, and fetches from it by language. Russian cells are transliterated with their `%s` and
 * `%d` kept. A static_assert rejects any cell outside the table, and TextCell still checks its
 * arguments at run time.
 */
#include "texts/text_table.h"

#include <array>

namespace {

struct TextCellEntry {
    int id;
    int column;
    std::string_view bytes;
};

constexpr TextCellEntry kTextCells[] = {
#include "text_table.inc"
};

using Table = std::array<std::array<std::string_view, kTextColumnCount>, kTextIdCount + 1>;

constexpr Table Build() {
    Table table{};
    for (const TextCellEntry& cell : kTextCells) {
        table[static_cast<std::size_t>(cell.id)][static_cast<std::size_t>(cell.column)] = cell.bytes;
    }
    return table;
}

constexpr bool CellsInRange() {
    for (const TextCellEntry& cell : kTextCells) {
        if (cell.id < 1 || cell.id > kTextIdCount || cell.column < 0 || cell.column >= kTextColumnCount) {
            return false;
        }
    }
    return true;
}
static_assert(CellsInRange(), "text_table.inc names a cell outside 1..320 x 0..6");

constexpr Table kTable = Build();

}  // namespace

int LanguageToTextColumn(Language language) {
    // Masking to 7 bits maps 134 (0x86) to 6, the Russian column, while 0, 7 and 8..127 give
    // column 0.
    const int low = language & 0x7F;
    return low >= 1 && low <= 6 ? low : 0;
}

std::string_view TextCell(int id, int column) {
    if (id < 1 || id > kTextIdCount || column < 0 || column >= kTextColumnCount) return {};
    return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(column)];
}

std::string ProtectFormatSpecifiers(std::string_view source, std::string transliterated) {
    for (std::size_t p = 0; p + 1 < source.size() && p + 1 < transliterated.size(); ++p) {
        if (source[p] == '%' && (source[p + 1] == 's' || source[p + 1] == 'd')) {
            transliterated[p + 1] = source[p + 1];
        }
    }
    return transliterated;
}

std::string GetInstalText(Language language, int id) {
    const std::string_view cell = TextCell(id, LanguageToTextColumn(language));
    if (language != kRussian) return std::string(cell);
    return ProtectFormatSpecifiers(cell, TransliterateText(cell));
}

std::u16string GetInstalTextW(Language language, int id, bool force) {
    return AnsiToWideByLanguage(GetInstalText(language, id), language, force);
}
