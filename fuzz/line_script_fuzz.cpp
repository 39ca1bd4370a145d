// Line-edit scripts on arbitrary input, against a plain model of the script's rules: the script's
// lines, its line numbers, the rewritten file (or the refusal) and then the whole dictionary patch,
// which must leave the dictionary whole (old or new, as its result says) and nothing else behind,
// also when any file operation fails.
//
// Input: bytes 0-1 the script's length, byte 2 flags (bits 0-1 read sizes, bit 2 the new release
// under another name, bit 3 a wrong CRC for the new release, bit 4 fault, bit 5 persistent fault),
// byte 3 the fault's call number, then the script and after it the old file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/file_layer.h"
#include "engine/line_script.h"
#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"
#include "fuzz/memory_files.h"

namespace {

namespace mf = fuzz::memory_files;
using Lines = std::vector<std::string>;

// Lines end at CR LF, CR or LF; `stopAtZero` ends the text at a zero byte (the script's rule).
Lines ModelLines(std::string_view text, bool stopAtZero, bool crTakesAllLfs) {
    if (stopAtZero) text = text.substr(0, std::min(text.find('\0'), text.size()));
    Lines lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
        lines.emplace_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') {
            ++j;
            if (crTakesAllLfs)
                while (j < text.size() && text[j] == '\n') ++j;
            else if (j < text.size() && text[j] == '\n')
                ++j;
        } else if (j < text.size()) {
            ++j;
        }
        i = j;
    }
    return lines;
}

std::optional<std::int32_t> ModelNumber(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = std::min<std::int64_t>(v * 10 + (c - '0'), std::int64_t{1} << 40);  // leading zeros are fine
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The rewritten file, or nullopt when the script is invalid.
std::optional<std::string> ModelRewrite(const Lines& script, const Lines& old) {
    std::string out;
    std::int64_t written = 0;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < script.size()) {
        if (i + 1 >= script.size()) return std::nullopt;
        std::optional<std::int32_t> n = ModelNumber(script[i + 1]);
        if (!n) return std::nullopt;
        const std::string& op = script[i];
        i += 2;
        if (written < *n) {
            std::int64_t copy =
                std::min<std::int64_t>(*n - written, static_cast<std::int64_t>(old.size() - next));
            for (; copy > 0; --copy) out += old[next++] + "\r\n";
            written = *n;
        }
        if (op == "DOD") {
            if (i >= script.size()) return std::nullopt;
            out += script[i++] + "\r\n";
            ++written;
        } else if (op == "USUN" && next < old.size()) {
            ++next;
        }
    }
    for (; next < old.size(); ++next) out += old[next] + "\r\n";
    return out;
}

std::vector<std::size_t> ReadSizes(unsigned kind) {
    switch (kind) {
        case 0: return {};
        case 1: return {1};
        case 2: return {3, 1, 7, 0};
        default: return {4096};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t scriptSize = std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8, size - 4);
    const unsigned flags = data[2];
    const std::string_view scriptText(reinterpret_cast<const char*>(data) + 4, scriptSize);
    const std::string oldText(reinterpret_cast<const char*>(data) + 4 + scriptSize, size - 4 - scriptSize);

    // The script's lines and numbers.
    const std::span<const std::uint8_t> guarded = fuzz::GuardedCopy::Of(scriptText.data(), scriptText.size());
    const Lines script = SplitScriptLines(guarded);
    FUZZ_CHECK(script == ModelLines(scriptText, true, false));
    for (const std::string& line : script) {
        std::int32_t value = 0;
        const std::string_view view = fuzz::GuardedCopy::TextOf(line.data(), line.size());
        const std::optional<std::int32_t> model = ModelNumber(line);
        FUZZ_CHECK(ParseLineNumber(view, value) == model.has_value());
        FUZZ_CHECK(!model || value == *model);
    }

    // The rewrite through the line pass.
    const std::optional<std::string> rewritten = ModelRewrite(script, ModelLines(oldText, false, true));
    mf::Reset();
    mf::Put("D\\OLD.TXT", oldText.data(), oldText.size());
    mf::SetReadSizes(ReadSizes(flags & 3));
    std::int32_t progress = -1;
    std::int32_t last = 0;
    auto pump = [&] {
        FUZZ_CHECK(progress >= last && progress <= 100);
        last = progress;
    };
    const bool applied = ApplyLineScript("D\\OLD.TXT", "D\\OUT.TXT", script, progress, pump);
    FUZZ_CHECK(applied == rewritten.has_value());
    FUZZ_CHECK(progress >= 0 && progress <= 100);
    FUZZ_CHECK(mf::OpenCount() == 0);
    const mf::Bytes* out = mf::Get("D\\OUT.TXT");
    FUZZ_CHECK((out != nullptr) == applied);
    if (out) FUZZ_CHECK(std::string(out->begin(), out->end()) == *rewritten);

    // The whole patch: the release it makes is the model's (or one no script makes, by a wrong CRC).
    if (!rewritten) return 0;
    TPatchSlownikInfo patch;
    patch.OldFile = {"OLD.TXT", static_cast<std::int32_t>(oldText.size()),
                     Crc32(oldText.data(), oldText.size())};
    patch.NewFile = {(flags & 4) ? "NEW.TXT" : "OLD.TXT", static_cast<std::int32_t>(rewritten->size()),
                     Crc32(rewritten->data(), rewritten->size()) ^ ((flags & 8) ? 1u : 0u)};
    patch.ScriptResource = "SCRIPT";
    MemoryResources resources;
    resources.Add("SCRIPT", std::vector<std::uint8_t>(scriptText.begin(), scriptText.end()));
    mf::Reset();
    mf::Put("D\\OLD.TXT", oldText.data(), oldText.size());
    // What a killed rewrite left: it goes, whatever the outcome.
    const std::string leftover = "D\\~upd0123456789abcdef.tmp";
    if (flags & 64) mf::Put(leftover, oldText.data(), oldText.size() / 2);
    mf::SetReadSizes(ReadSizes(flags & 3));
    const bool fault = (flags & 16) != 0;
    const std::uint64_t nth = 1 + data[3];
    files::InjectFault(fault ? nth : 0, (flags & 32) != 0);
    last = 0;
    const DictionaryPatchResult result = ApplyDictionaryPatch("D\\", patch, progress, pump, resources);
    const bool struck = fault && files::CallsSinceInjection() >= nth;
    files::InjectFault(0, false);
    FUZZ_CHECK(struck || !mf::Get(leftover));

    FUZZ_CHECK(mf::OpenCount() == 0);
    const std::string newPath = "D\\" + patch.NewFile.Name;
    const bool alreadyNew =
        patch.NewFile.Name == patch.OldFile.Name && (flags & 8) == 0 && *rewritten == oldText;
    if (result == DictionaryPatchResult::Rewritten) {
        FUZZ_CHECK((flags & 8) == 0 && (!alreadyNew || struck));
        const mf::Bytes* now = mf::Get(newPath);
        FUZZ_CHECK(now && std::string(now->begin(), now->end()) == *rewritten);
    } else {
        FUZZ_CHECK(struck || (flags & 8) != 0 || alreadyNew);
        FUZZ_CHECK(alreadyNew || result != DictionaryPatchResult::AlreadyNew || struck);
        const mf::Bytes* now = mf::Get("D\\OLD.TXT");
        FUZZ_CHECK(now && std::string(now->begin(), now->end()) == oldText);
    }
    // What may remain: the dictionary, and with persistent faults a temporary file or the old name
    // of a renamed dictionary that could not be removed (a fault may also keep the leftover).
    for (const std::string& name : mf::Names()) {
        const bool dictionary = name == newPath || name == "D\\OLD.TXT";
        FUZZ_CHECK(dictionary || (fault && (flags & 32) != 0) || (name == leftover && struck));
    }
    // A renamed dictionary's old name goes once the new one is in place, unless a fault stops that.
    if (result == DictionaryPatchResult::Rewritten && newPath != "D\\OLD.TXT" && !struck)
        FUZZ_CHECK(!mf::Get("D\\OLD.TXT"));
    return 0;
}
