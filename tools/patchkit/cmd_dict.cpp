// patchkit dictgen, dictdiff, dictapply and dictrecord: the sample dictionaries, the minimal script
// between two releases, its application with the installer's own line pass, and the build's record.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crc32.h"
#include "engine/file_layer.h"
#include "engine/identify.h"
#include "engine/line_io.h"
#include "engine/line_script.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/line_diff.h"
#include "tools/patchkit/sample_dictionary.h"
#include "tools/patchkit/unique_file_name.h"

namespace patchkit {

namespace {

// Dictionary files and scripts are held to the signed 32-bit sizes the dictionary record keeps.
constexpr std::uint64_t kLargestDictionary = 0x7FFFFFFF;
// A file name, as Windows takes one.
constexpr std::size_t kLongestDictionaryName = 255;

// Keeps the trailing separator so a file name can be appended directly; a bare file name yields
// "".
std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True only when there is an error and Refusal returns nonzero for it; the callers then exit with
// 1.
bool Refused(const std::string& error) { return !error.empty() && Refusal(error) != 0; }

// The lines of a file as the installer's line pass reads them.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    // The line I/O works on one open file at a time, so each file is opened, read to its end and
    // closed before the next is read.
    if (!LineIoOpen(path, "")) return std::nullopt;
    std::vector<std::string> lines;
    while (!LineIoEof()) lines.emplace_back(LineIoRead());
    if (!LineIoClose()) return std::nullopt;
    return lines;
}

// The views point into lines, so lines must outlive them.
std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

bool ParseCount(const std::string& text, std::uint64_t& value) {
    char* end = nullptr;
    // A leading '-' is refused because strtoull would accept it and wrap the value round. Anything
    // left after the digits is refused too.
    if (text.empty() || text[0] == '-') return false;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = v;
    return true;
}

}  // namespace

int DictGen(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("dictgen", args);
    if (!line) return kUsageError;
    const std::vector<std::string>& words = line->words;
    SampleDictionaryOptions o;
    for (const auto& [name, value] : line->options) {
        std::uint64_t v = 0;
        // Every option value must be a whole number.
        if (!ParseCount(value, v))
            return UsageError("dictgen", name + " takes a whole number, not '" + value + "'");
        if (name == "--seed") o.seed = v;
        if (name == "--lines") o.lines = static_cast<std::size_t>(v);
        if (name == "--size") o.bytes = static_cast<std::size_t>(v);
        if (name == "--groups") o.groups = static_cast<std::size_t>(v);
    }
    // words[0] receives the old dictionary and words[1] the new one; the second file must not
    // overwrite the first.
    if (Refused(OutputOverwritesInput(words[1], {words[0]}))) return 1;
    SampleDictionaries d = MakeSampleDictionaries(o);
    for (const auto& [path, text] : {std::pair{words[0], &d.oldText}, std::pair{words[1], &d.newText}})
        if (!WriteWholeFile(path, *text)) return 1;
    return 0;
}

int DictDiff(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("dictdiff", args);
    if (!line) return kUsageError;
    const std::string& oldPath = line->words[0];
    const std::string& newPath = line->words[1];
    const std::string output = line->Option("-o");
    // Sizes, kinds and the output's place are checked before anything is read.
    std::string error = InputFault(oldPath, kLargestDictionary);
    if (error.empty()) error = InputFault(newPath, kLargestDictionary);
    if (error.empty()) error = OutputOverwritesInput(output, {oldPath, newPath});
    if (error.empty()) error = OutputPlaceFault(output);
    if (Refused(error)) return 1;
    std::optional<std::vector<std::string>> oldLines = ReadLines(oldPath);
    std::optional<std::vector<std::string>> newLines = ReadLines(newPath);
    std::optional<std::string> newBytes = ReadFileText(newPath, kLargestDictionary, error);
    // The message names oldPath only when reading that file failed; every other read failure names
    // newPath.
    if (!oldLines || !newLines || !newBytes) return Refusal("cannot read " + (!oldLines ? oldPath : newPath));
    // The script's output ends every line with CR LF, so only such a file can be reached.
    std::string joined;
    joined.reserve(newBytes->size());
    // Rebuilds the new file as the script would produce it. A line ended in any other way, or a
    // last line without an ending, makes joined differ from the file's bytes.
    for (const std::string& l : *newLines) joined.append(l).append("\r\n");
    if (joined != *newBytes)
        return Refusal(newPath + " does not end every line with CR LF; no script can produce it");
    std::vector<std::string_view> oldViews = Views(*oldLines), newViews = Views(*newLines);
    LineEdit edit = MinimalLineEdit(oldViews, newViews);
    // Only inserted lines travel in the script as text, so a zero byte in a line that is kept does
    // not matter.
    for (std::size_t j = 0; j < newViews.size(); ++j) {
        if (edit.inserted[j] && newViews[j].find('\0') != std::string_view::npos)
            return Refusal("line " + std::to_string(j + 1) + " of " + newPath +
                           " holds a zero byte, which a script cannot carry");
    }
    return WriteWholeFile(output, MakeLineScript(oldViews, newViews)) ? 0 : 1;
}

int DictApply(const Args& words) {
    std::optional<CommandLine> line = ParseArguments("dictapply", words);
    if (!line) return kUsageError;
    const std::vector<std::string>& args = line->words;
    std::string error;
    // The script is read first, and InputFault for OLD runs only if that succeeded, so error holds
    // the first problem found.
    std::optional<std::string> script = ReadFileText(args[1], kLargestDictionary, error);
    if (error.empty()) error = InputFault(args[0], kLargestDictionary);
    if (Refused(error)) return 1;
    std::vector<std::string> lines =
        SplitScriptLines(Blob(reinterpret_cast<const std::uint8_t*>(script->data()), script->size()));
    // The script text is released once it has been split, before the apply pass runs.
    script.reset();
    // A new OUT is written in place (the line script removes it on failure); an existing one, which
    // may be OLD itself, is replaced whole in one step.
    const bool replace = files::FileExists(args[2]);
    // The temporary file is created in OUT's own folder, so ReplaceWith works within a single
    // folder.
    const std::string target =
        replace ? MakeUniqueFileName(DirectoryOf(args[2]), ".patchkit", "tmp") : args[2];
    std::int32_t progress = 0;
    if (!ApplyLineScript(args[0], target, lines, progress, {}))
        return Refusal("cannot apply " + args[1] + " to " + args[0] +
                       " (unreadable file, invalid script or write error)");
    // When the replacement fails, the temporary file is removed before the command refuses.
    if (replace && !files::ReplaceWith(target, args[2])) {
        files::Remove(target);
        return Refusal("cannot write " + args[2]);
    }
    return 0;
}

namespace {

// The AppIds of --products ID[,ID...], each 0..255; nullopt when one is not.
std::optional<std::vector<std::uint64_t>> ProductIds(const std::string& products) {
    std::vector<std::uint64_t> ids;
    // The condition start <= size lets an empty string or a trailing comma produce an empty piece,
    // which ParseCount refuses. Example: "3,17" gives {3, 17}, while "3,,17" and "3," fail.
    for (std::size_t start = 0; start <= products.size();) {
        const std::size_t comma = products.find(',', start);
        std::uint64_t id = 0;
        if (!ParseCount(
                products.substr(start, comma == std::string::npos ? std::string::npos : comma - start), id) ||
            id > 255)
            return std::nullopt;
        ids.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

}  // namespace

int DictRecord(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("dictrecord", args);
    if (!line) return kUsageError;
    const std::vector<std::string>& words = line->words;
    const std::string name = line->Option("--name"), resource = line->Option("--resource"),
                      out = line->Option("-o");
    const std::optional<std::vector<std::uint64_t>> productIds = ProductIds(line->Option("--products"));
    if (!productIds) return UsageError("dictrecord", "--products takes AppIds 0..255, separated by commas");
    if (name.empty() || resource.empty() || out.empty())
        return UsageError("dictrecord", "--name, --resource and -o take a value that is not empty");
    const std::vector<std::uint64_t>& ids = *productIds;
    // The installer joins the name to a folder and looks the script up as a resource: a name with a
    // path in it, or a resource name the resource compiler would not take as written, is refused.
    std::string error;
    // The character set is built with an explicit length of 10, so its final zero byte is
    // included. An empty name was already refused above.
    if (name.size() > kLongestDictionaryName ||
        name.find_first_of(std::string("\\/:*?\"<>|\0", 10)) != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        error = "the dictionary file name must be 1.." + std::to_string(kLongestDictionaryName) +
                " characters without a path, control characters or any of \\/:*?\"<>|";
    else if (resource.size() > 15 || !std::all_of(resource.begin(), resource.end(), [](char c) {
                 return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
             }))
        error = "the resource name must be 1..15 upper-case letters and digits";
    if (error.empty()) error = OutputOverwritesInput(out, words);
    if (Refused(error)) return 1;
    std::string text =
        "// Made by `patchkit dictrecord` from the sample family's dictionaries. Not edited by hand.\n";
    text += "const TPatchSlownikInfo kDictionaryPatches[] = {\n    {AppIdSetOf({";
    for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
    text += "}),\n";
    // Each input path produces one record, all with the same name, each with its own size and
    // CRC-32.
    for (const std::string& path : words) {
        error = InputFault(path, kLargestDictionary);
        std::int32_t size = error.empty() ? FileSizeOf(path) : -1;
        std::optional<std::uint32_t> crc = size >= 0 ? FileCrc32(path) : std::nullopt;
        // A file whose size or CRC cannot be read stops the command; Refused is called only for
        // its report, and the command returns 1 either way.
        if (!crc) {
            Refused(error.empty() ? "cannot read " + path : error);
            return 1;
        }
        char numbers[48];
        // Writes the size as signed decimal and the CRC as eight hex digits with a u suffix, for
        // example 1024, 0x00ABCDEFu; the buffer has room for the longest such pair.
        std::snprintf(numbers, sizeof numbers, "%" PRId32 ", 0x%08" PRIX32 "u", size, *crc);
        text += "     {\"" + CStringBody(name) + "\", " + numbers + "},\n";
    }
    text += "     \"" + CStringBody(resource) + "\"},\n};\n";
    return WriteWholeFile(out, text) ? 0 : 1;
}

}  // namespace patchkit
