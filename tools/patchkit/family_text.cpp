/*
 * Draws words at random from fixed English, Polish and German lists and strings them into phrases,
 * sentences and CamelCase identifiers. Every choice comes from the caller's Rng, so the same seed
 * and the same sequence of calls give the same bytes. Each Word takes one draw, and Phrase adds
 * one more draw before each word after the first. The Polish and German lists are UTF-8 literals
 * turned into Windows-1250 bytes once, on first use; the views Word returns point into those
 * lasting vectors or into the English literals.
 */
#include "tools/patchkit/family_text.h"

#include <vector>

#include "tools/patchkit/family_description.h"

namespace patchkit {

namespace {

// Plain ASCII, so these are used as written, with no conversion.
constexpr const char* kEnglish[] = {
    "the",      "of",        "and",         "to",         "a",         "in",      "is",
    "for",      "word",      "translation", "dictionary", "text",      "file",    "language",
    "select",   "open",      "save",        "window",     "option",    "entry",   "meaning",
    "phrase",   "grammar",   "noun",        "verb",       "adjective", "plural",  "form",
    "example",  "user",      "program",     "help",       "edit",      "list",    "search",
    "find",     "next",      "previous",    "page",       "click",     "button",  "menu",
    "settings", "click",     "document",    "clipboard",  "screen",    "sound",   "pronunciation",
    "German",   "Polish",    "English",     "French",     "Russian",   "with",    "from",
    "this",     "that",      "you",         "can",        "your",      "each",    "new",
    "all",      "not",       "when",        "are",        "be",        "by",      "or",
    "as",       "an",        "on",          "it",         "at",        "which",   "into",
    "more",     "translate", "sentence",    "context",    "source",    "target",  "topic",
    "index",    "contents",  "print",       "copy",       "paste",     "insert",  "case",
    "letter",   "lesson",    "exercise",    "answer",     "question",  "correct", "wrong",
    "score",    "level",
};

// UTF-8 literals, which PolishWords converts into Windows-1250 bytes before any of them is
// returned.
constexpr const char8_t* kPolish[] = {
    u8"i",           u8"w",          u8"nie",         u8"na",          u8"się",       u8"z",
    u8"do",          u8"to",         u8"że",          u8"jest",        u8"słowo",     u8"słownik",
    u8"tłumaczenie", u8"tekst",      u8"plik",        u8"język",       u8"wybierz",   u8"otwórz",
    u8"zapisz",      u8"okno",       u8"opcja",       u8"hasło",       u8"znaczenie", u8"zwrot",
    u8"gramatyka",   u8"rzeczownik", u8"czasownik",   u8"przymiotnik", u8"liczba",    u8"mnoga",
    u8"forma",       u8"przykład",   u8"użytkownik",  u8"program",     u8"pomoc",     u8"edycja",
    u8"lista",       u8"szukaj",     u8"znajdź",      u8"następny",    u8"poprzedni", u8"strona",
    u8"kliknij",     u8"przycisk",   u8"ustawienia",  u8"dokument",    u8"schowek",   u8"ekran",
    u8"dźwięk",      u8"wymowa",     u8"niemiecki",   u8"polski",      u8"angielski", u8"francuski",
    u8"rosyjski",    u8"który",      u8"można",       u8"każdy",       u8"nowy",      u8"wszystkie",
    u8"gdy",         u8"przez",      u8"lub",         u8"jako",        u8"od",        u8"po",
    u8"przy",        u8"więcej",     u8"przetłumacz", u8"zdanie",      u8"kontekst",  u8"źródło",
    u8"cel",         u8"temat",      u8"indeks",      u8"spis",        u8"treści",    u8"drukuj",
    u8"kopiuj",      u8"wklej",      u8"wstaw",       u8"przypadek",   u8"list",      u8"lekcja",
    u8"ćwiczenie",   u8"odpowiedź",  u8"pytanie",     u8"poprawna",    u8"błędna",    u8"wynik",
    u8"poziom",      u8"książka",    u8"dom",         u8"rodzina",     u8"praca",     u8"szkoła",
    u8"miasto",      u8"woda",       u8"chleb",       u8"dzień",       u8"noc",       u8"żółty",
    u8"zielony",     u8"mały",       u8"duży",
};

constexpr const char8_t* kGerman[] = {
    u8"der",        u8"die",         u8"das",          u8"und",           u8"in",        u8"zu",
    u8"den",        u8"nicht",       u8"von",          u8"mit",           u8"sich",      u8"Wort",
    u8"Wörterbuch", u8"Übersetzung", u8"Text",         u8"Datei",         u8"Sprache",   u8"wählen",
    u8"öffnen",     u8"speichern",   u8"Fenster",      u8"Eintrag",       u8"Bedeutung", u8"Wendung",
    u8"Grammatik",  u8"Substantiv",  u8"Verb",         u8"Adjektiv",      u8"Mehrzahl",  u8"Form",
    u8"Beispiel",   u8"Benutzer",    u8"Programm",     u8"Hilfe",         u8"suchen",    u8"finden",
    u8"nächste",    u8"Seite",       u8"Schaltfläche", u8"Einstellungen", u8"Dokument",  u8"Bildschirm",
    u8"Aussprache", u8"deutsch",     u8"polnisch",     u8"Haus",          u8"Familie",   u8"Arbeit",
    u8"Schule",     u8"Stadt",       u8"Wasser",       u8"Brot",          u8"Tag",       u8"Nacht",
    u8"gelb",       u8"grün",        u8"klein",        u8"groß",          u8"Buch",      u8"Straße",
    u8"fahren",     u8"gehen",       u8"kommen",       u8"sprechen",      u8"lesen",     u8"schreiben",
    u8"hören",      u8"Frage",       u8"Antwort",      u8"richtig",       u8"falsch",    u8"Übung",
    u8"Zeit",       u8"Jahr",        u8"Kind",         u8"Mutter",        u8"Vater",     u8"Zug",
    u8"Bahnhof",    u8"Flughafen",   u8"Zimmer",       u8"Tür",           u8"Fenster",   u8"schön",
    u8"gut",        u8"schlecht",    u8"müssen",       u8"können",        u8"wollen",    u8"Geld",
};

// Every syllable begins with a capital and holds no blank, so any concatenation Identifier makes
// reads as one CamelCase name.
const char* kSyllables[] = {"Get",   "Set",   "Load",   "Save",  "Find", "Word",  "Dict",
                            "Entry", "Text",  "Line",   "Trans", "Lang", "Form",  "Item",
                            "List",  "Node",  "Buffer", "Font",  "Page", "Index", "Key",
                            "Value", "Count", "Init",   "Free",  "Draw", "Paint", "Sound"};

// N is deduced from the array, so this one template serves both lists whatever their lengths.
template <std::size_t N>
std::vector<std::string> Converted(const char8_t* const (&words)[N]) {
    std::vector<std::string> out;
    for (const char8_t* w : words) {
        // The char8_t text is reinterpreted as char only to hand the converter the same bytes; the
        // length comes from the view, which stops at the terminating NUL.
        std::u8string_view u(w);
        // The lists above hold only letters that Windows-1250 has.
        out.push_back(
            *Utf8ToWindows1250(std::string_view(reinterpret_cast<const char*>(u.data()), u.size())));
    }
    return out;
}

const std::vector<std::string>& PolishWords() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the string_views that Word returns stay valid.
    static const std::vector<std::string> words = Converted(kPolish);
    return words;
}

const std::vector<std::string>& GermanWords() {
    static const std::vector<std::string> words = Converted(kGerman);
    return words;
}

// std::size takes both the built-in arrays and the vectors, and the cast gives Below its 32-bit
// bound.
template <typename List>
std::uint32_t CountOf(const List& list) {
    return static_cast<std::uint32_t>(std::size(list));
}

}  // namespace

std::string_view Word(Rng& rng, Tongue tongue) {
    switch (tongue) {
        // Below(n) multiplies the top 32 bits of one draw by n and keeps the top 32 bits of the
        // product, so the index is always 0..n-1 and each call uses exactly one draw.
        case Tongue::English: return kEnglish[rng.Below(CountOf(kEnglish))];
        case Tongue::Polish: return PolishWords()[rng.Below(CountOf(PolishWords()))];
        case Tongue::German: return GermanWords()[rng.Below(CountOf(GermanWords()))];
    }
    // Reached only for a value outside the three listed tongues.
    return "";
}

std::string Phrase(Rng& rng, Tongue tongue, int words) {
    std::string out;
    for (int i = 0; i < words; ++i) {
        // The separator is drawn before the word it precedes: a three-word phrase takes word,
        // chance, word, chance, word, which is five draws in that order.
        if (i > 0) out += rng.Chance(1, 12) ? ", " : " ";
        out += Word(rng, tongue);
    }
    // Only an ASCII first letter is raised; a first byte above 127, an accented Windows-1250
    // letter, is left as it is. Zero or fewer words give an empty string.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

std::string Sentence(Rng& rng, Tongue tongue) {
    // Between(4, 14) is 4 + Below(11), so the count spans 4..14 inclusive, and that draw comes
    // before all of the phrase's draws.
    return Phrase(rng, tongue, static_cast<int>(rng.Between(4, 14))) + ".";
}

std::string Identifier(Rng& rng) {
    std::string out;
    // Two or three of the 28 syllables: "Get" then "Word" gives "GetWord".
    int parts = static_cast<int>(rng.Between(2, 3));
    for (int i = 0; i < parts; ++i) out += kSyllables[rng.Below(CountOf(kSyllables))];
    return out;
}

}  // namespace patchkit
