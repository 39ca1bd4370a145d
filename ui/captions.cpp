#include "ui/captions.h"

#include <map>
#include <utility>

#include "engine/catalogue.h"

// Interim texts until the text table is on main: Polish, English and German of the ids the
// windows use. Replaced by GetInstalText.
namespace {

struct Interim {
    const char16_t* polish;
    const char16_t* english;
    const char16_t* german;
};

const std::map<int, Interim>& InterimTexts() {
    static const std::map<int, Interim> texts = {
        {6, {u"Anuluj", u"Cancel", u"Abbrechen"}},
        {7, {u"Zako\u0144cz", u"Finish", u"Beenden"}},
        {181, {u"Uwaga", u"Attention", u"Achtung"}},
        {182, {u"Tak", u"Yes", u"Ja"}},
        {183, {u"Nie", u"No", u"Nein"}},
        {261, {u"%s - Uaktualnienie", u"%s - Update", u"%s - Aktualisierung"}},
        {263, {u"Wersja %s", u"Version %s", u"Version %s"}},
        {264, {u"Uaktualnij", u"Update", u"Aktualisieren"}},
        {267, {u"OK\r\n", u"OK\r\n", u"OK\r\n"}},
        {268, {u"B\u0142\u0105d\r\n", u"Error\r\n", u"Fehler\r\n"}},
        {269, {u"", u"", u""}},
        {271,
         {u"Ten program uaktualni \"%s\" do wersji %s. Je\u017celi T\u0142umacz jest uruchomiony, nale\u017cy "
          u"go zamkn\u0105\u0107 przed dokonaniem aktualizacji.\r\n\r\nNaci\u015bnij przycisk \"Uaktualnij\" "
          u"aby kontynuowa\u0107.\r\n\r\n",
          u"This program will update '%s' to version %s. If Translator is running, it must be closed before "
          u"updating.\r\n\r\nPress \"Update\" button to continue.\r\n\r\n",
          u"Dieses Programm aktualisiert \"%s\" auf Version %s. Falls der \u00dcbersetzer l\u00e4uft, muss er "
          u"vor der Aktualisierung geschlossen werden.\r\n\r\nDr\u00fccken Sie \"Aktualisieren\", um "
          u"fortzufahren.\r\n\r\n"}},
        {272,
         {u"Aktualizacja zosta\u0142a zako\u0144czona pomy\u015blnie. Naci\u015bnij \"Zako\u0144cz\" aby wyj\u015b\u0107 "
          u"z programu.",
          u"Update has finished successfully. Press \"Finish\" to exit the program.",
          u"Die Aktualisierung wurde erfolgreich abgeschlossen. Dr\u00fccken Sie \"Beenden\", um das Programm "
          u"zu verlassen."}},
        {273,
         {u"Podczas aktualizacji wyst\u0105pi\u0142y b\u0142\u0119dy. Naci\u015bnij \"Uaktualnij\" aby ponownie "
          u"dokona\u0107 aktualizacji, albo \"Zako\u0144cz\" aby wyj\u015b\u0107 z programu.",
          u"Some errors occurred during update. Press \"Update\" to retry, or \"Finish\" to exit.",
          u"W\u00e4hrend der Aktualisierung sind Fehler aufgetreten. Dr\u00fccken Sie \"Aktualisieren\", um es "
          u"erneut zu versuchen, oder \"Beenden\", um das Programm zu verlassen."}},
        {274,
         {u"Zainstalowana wersja programu nie wymaga aktualizacji.",
          u"The installed version doesn't need updating.",
          u"Die installierte Version muss nicht aktualisiert werden."}},
        {276,
         {u"Trwa aktualizacja pliku \"%s\" ... ", u"File '%s' is being updated ... ",
          u"Datei \"%s\" wird aktualisiert ... "}},
        {277,
         {u"B\u0142\u0105d - nie znaleziono katalogu programu.", u"Error - program directory could not be found.",
          u"Fehler - das Programmverzeichnis wurde nicht gefunden."}},
        {278,
         {u"B\u0142\u0105d - nie znaleziono pliku \"%s\" w katalogu programu.",
          u"Error - file '%s' could not be found in program directory.",
          u"Fehler - die Datei \"%s\" wurde im Programmverzeichnis nicht gefunden."}},
        {279,
         {u"B\u0142\u0105d - nieznana wersja pliku \"%s\".", u"Error - unknown version of file '%s'.",
          u"Fehler - unbekannte Version der Datei \"%s\"."}},
        {280,
         {u"Wyst\u0105pi\u0142 b\u0142\u0105d podczas otwierania pliku \"%s\".",
          u"An error occurred while opening file '%s'.",
          u"Beim \u00d6ffnen der Datei \"%s\" ist ein Fehler aufgetreten."}},
    };
    return texts;
}

std::u16string Fetch(Language language, int id) {
    auto it = InterimTexts().find(id);
    if (it == InterimTexts().end()) return {};
    if (language == kGerman) return it->second.german;
    if (language == kPolish || language >= kRussian) return it->second.polish;
    return it->second.english;
}

std::u16string Widen(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

}  // namespace

namespace ui {

std::u16string Text(Language language, int id) { return Fetch(language, id); }
std::u16string ForcedText(Language language, int id) { return Fetch(language, id); }

std::u16string FormatText(Language language, int id, std::initializer_list<std::u16string_view> args) {
    std::u16string pattern = Fetch(language, id), out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::u16string EntryTitleText(int entry, Language language) { return Widen(EntryTitle(entry, language)); }
std::u16string EntryReleaseText(int entry) { return Widen(EntryReleaseName(entry)); }

}  // namespace ui
