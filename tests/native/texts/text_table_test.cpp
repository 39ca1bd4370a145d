// The installer's texts against the wording it must show. Expectations are written in UTF-8 and
// compared after conversion, so they read like the captions on screen (apostrophes show as primes).
#include "texts/text_table.h"

#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// UTF-8 to UTF-16 for the test's expectations (BMP only), with the conversion's primes.
std::u16string Shown(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char16_t unit;
        if (b < 0x80) {
            unit = b == '\'' ? u'\u2032' : b;
            i += 1;
        } else if (b < 0xE0) {
            unit = static_cast<char16_t>((b & 0x1F) << 6 | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            unit = static_cast<char16_t>((b & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F));
            i += 3;
        }
        out += unit;
    }
    return out;
}

struct Wording {
    int id;
    const char* polish;
    const char* english;
};
const Wording kWording[] = {
    {6, "Anuluj", "Cancel"},
    {7, "Zakończ", "Finish"},
    {181, "Uwaga", "Attention"},
    {182, "Tak", "Yes"},
    {183, "Nie", "No"},
    {261, "%s - Uaktualnienie", "%s - Update"},
    {263, "Wersja %s", "Version %s"},
    {264, "Uaktualnij", "Update"},
    {267, "OK\r\n", "OK\r\n"},
    {268, "Błąd\r\n", "Error\r\n"},
    {271,
     "Ten program uaktualni \"%s\" do wersji %s. Jeżeli Tłumacz jest uruchomiony, należy go zamknąć przed "
     "dokonaniem aktualizacji.\r\n\r\nNaciśnij przycisk \"Uaktualnij\" aby kontynuować.\r\n\r\n",
     "This program will update '%s' to version %s. If Translator is running, it must be closed before "
     "updating.\r\n\r\nPress \"Update\" button to continue.\r\n\r\n"},
    {272, "Aktualizacja została zakończona pomyślnie. Naciśnij \"Zakończ\" aby wyjść z programu.",
     "Update has finished successfully. Press \"Finish\" to exit the program."},
    {273,
     "Podczas aktualizacji wystąpiły błędy. Naciśnij \"Uaktualnij\" aby ponownie dokonać aktualizacji, albo "
     "\"Zakończ\" aby wyjść z programu.",
     "Some errors occurred during update. Press \"Update\" to retry, or \"Finish\" to exit."},
    {274, "Zainstalowana wersja programu nie wymaga aktualizacji.",
     "The installed version doesn't need updating."},
    {276, "Trwa aktualizacja pliku \"%s\" ... ", "File '%s' is being updated ... "},
    {277, "Błąd - nie znaleziono katalogu programu.", "Error - program directory could not be found."},
    {278, "Błąd - nie znaleziono pliku \"%s\" w katalogu programu.",
     "Error - file '%s' could not be found in program directory."},
    {279, "Błąd - nieznana wersja pliku \"%s\".", "Error - unknown version of file '%s'."},
    {280, "Wystąpił błąd podczas otwierania pliku \"%s\".", "An error occurred while opening file '%s'."},
};

TEST(TextTable, PolishAndEnglishReadAsTheInstallerMustShowThem) {
    for (const Wording& w : kWording) {
        EXPECT_EQ(GetInstalTextW(kPolish, w.id, true), Shown(w.polish)) << "id " << w.id;
        EXPECT_EQ(GetInstalTextW(kEnglish, w.id, true), Shown(w.english)) << "id " << w.id;
    }
}

TEST(TextTable, EveryLanguageHasTheInstallersTextsAndNothingElse) {
    std::set<int> used;
    for (const Wording& w : kWording) used.insert(w.id);
    for (int id = 1; id <= kTextIdCount; ++id) {
        for (int column = 0; column < kTextColumnCount; ++column) {
            EXPECT_EQ(TextCell(id, column).empty(), used.count(id) == 0)
                << "id " << id << " column " << column;
        }
        EXPECT_EQ(TextCell(id, 6), TextCell(id, 0)) << "Russian is the Polish text, id " << id;
    }
    EXPECT_TRUE(TextCell(269, 0).empty());
}

std::string Placeholders(std::string_view text) {
    std::string found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) found += text[++i];
    }
    return found;
}

TEST(TextTable, TranslationsCarryTheEnglishPlaceholdersInOrder) {
    for (const Wording& w : kWording) {
        const std::string english = Placeholders(TextCell(w.id, 1));
        for (int column = 0; column < kTextColumnCount; ++column) {
            EXPECT_EQ(Placeholders(TextCell(w.id, column)), english) << "id " << w.id << " column " << column;
        }
        // Also after the Russian transliteration, which must not eat them.
        EXPECT_EQ(Placeholders(GetInstalText(kRussian, w.id)), english) << "id " << w.id;
    }
}

// Every byte 0x27 shows as a prime (by design of the conversion), so a name quoted with apostrophes
// would read ′Mirvel′. Our own French, German, Italian and Spanish texts quote with the language's
// marks and are worded without elisions.
TEST(TextTable, OurTranslationsQuoteWithoutApostrophes) {
    for (Language l : {kFrench, kGerman, kItalian, kSpanish}) {
        for (int id = 1; id <= kTextIdCount; ++id)
            EXPECT_EQ(TextCell(id, LanguageToTextColumn(l)).find('\''), std::string_view::npos)
                << "id " << id << " language " << int{l};
    }
    struct Case {
        Language language;
        const char* shown;  // text 276 for the file SLOWNIK.TXT
    };
    const Case cases[] = {
        {kFrench, "Mise à jour du fichier «\u00a0SLOWNIK.TXT\u00a0» en cours ... "},
        {kGerman, "Datei „SLOWNIK.TXT“ wird aktualisiert ... "},
        {kItalian, "Aggiornamento del file «SLOWNIK.TXT» in corso ... "},
        {kSpanish, "Actualizando el archivo «SLOWNIK.TXT» ... "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstalTextW(c.language, 276, std::string("SLOWNIK.TXT")), Shown(c.shown))
            << int{c.language};
}

TEST(TextTable, LineEndsAndTrailingBlanksAreKept) {
    for (Language l = kPolish; l <= kHungarian; ++l) {
        const std::u16string ok = GetInstalTextW(l, 267, false);
        const std::u16string error = GetInstalTextW(l, 268, false);
        const std::u16string ending = l == kSpanish ? u"\\n" : u"\r\n";
        EXPECT_TRUE(ok.ends_with(ending)) << "language " << int{l};
        EXPECT_TRUE(error.ends_with(ending)) << "language " << int{l};
        EXPECT_TRUE(GetInstalTextW(l, 276, false).ends_with(u" ... ")) << "language " << int{l};
    }
    EXPECT_EQ(GetInstalTextW(kSpanish, 267, false), u"OK\\n");
}

TEST(TextTable, IdsOutsideTheTableAreEmptyInEveryLanguage) {
    for (int id : {0, 321, -1, 269, 1, 320, INT_MIN, INT_MAX}) {
        for (int l = 0; l < 256; ++l) {
            EXPECT_EQ(GetInstalTextW(static_cast<Language>(l), id, false), u"")
                << "id " << id << " language " << l;
        }
    }
    EXPECT_TRUE(TextCell(6, -1).empty());
    EXPECT_TRUE(TextCell(6, 7).empty());
}

TEST(LanguageToTextColumn, LooksAtTheLowSevenBitsOnly) {
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {5, 5},   {6, 6},   {7, 0},   {8, 0},
                                         {127, 0}, {128, 0}, {129, 1}, {134, 6}, {135, 0}, {255, 0}};
    for (auto [language, column] : cases) {
        EXPECT_EQ(LanguageToTextColumn(static_cast<Language>(language)), column) << "language " << language;
    }
}

TEST(GetInstalText, HungarianReadsPolishWithTheCentralEuropeanTable) {
    EXPECT_EQ(GetInstalTextW(kHungarian, 268, false), u"Błąd\r\n");
    EXPECT_EQ(GetInstalTextW(kHungarian, 7, true), u"Zakończ");
}

TEST(GetInstalText, RussianIsTransliteratedExceptItsPlaceholders) {
    EXPECT_EQ(GetInstalTextW(kRussian, 261, false), u"%s - Уактуалниение");
    EXPECT_EQ(GetInstalTextW(kRussian, 263, false), u"Wерсйа %s");
    // ł and ą are not transliterated; the Cyrillic table shows their bytes as і and №.
    EXPECT_EQ(GetInstalTextW(kRussian, 268, false), u"Б\u0456\u2116д\r\n");
    // Only language 6 itself is transliterated: 134 reads the same column untouched.
    EXPECT_EQ(GetInstalText(134, 263), "Wersja %s");
}

TEST(ProtectFormatSpecifiers, RestoresOnlySAndDAfterAPercent) {
    struct Case {
        std::string source;
        std::string expected;  // the transliteration with the placeholders put back
    };
    const Case cases[] = {
        {"Wersja %s", "W\xE5\xF0\xF1\xE9\xE0 %s"},
        {"%d plik\xF3w", "%d \xEF\xEB\xE8\xEA\xEEw"},  // w has no Cyrillic letter
        {"%h %S %D", "%\xF5 %\xD1 %\xC4"},             // other letters and capitals stay transliterated
        {"100%", "100%"},                              // a percent at the end touches nothing
        {"a%", "\xE0%"},
        {"%%s", "%%s"},
        {"%", "%"},
        {"", ""},
        {"s%sd%d", "\xF1%s\xE4%d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtectFormatSpecifiers(c.source, TransliterateText(c.source)), c.expected) << c.source;
    }
    // A shorter transliterated text is never written past its end.
    EXPECT_EQ(ProtectFormatSpecifiers("ab%s", "AB%"), "AB%");
}

TEST(InstalTextW, FormatsThenConverts) {
    // Placeholders filled in the 8-bit text, then the whole message converted with the language.
    EXPECT_EQ(InstalTextW(kEnglish, 278, "C:\\100%s\\%d.dic"),
              Shown("Error - file 'C:\\100%s\\%d.dic' could not be found in program directory."));
    EXPECT_EQ(InstalTextW(kPolish, 276, "S\xB3ownik.dic"), u"Trwa aktualizacja pliku \"Słownik.dic\" ... ");
    EXPECT_EQ(InstalTextW(kRussian, 263, "7.1"), u"Wерсйа 7.1");
    EXPECT_EQ(InstalTextW(kPolish, 271, "T\xB3umacz", "7.1").substr(0, 45),
              u"Ten program uaktualni \"Tłumacz\" do wersji 7.1");
    EXPECT_EQ(InstalTextW(kGerman, 269, "unused"), u"");
    EXPECT_EQ(ToWideString(u"Błąd"), L"Błąd");
}

}  // namespace
