#include "engine/line_script.h"

#include <charconv>
#include <limits>

#include "engine/file_layer.h"

std::vector<std::string> SplitScriptLines(Blob text) {
    std::vector<std::string> lines;
    const char* p = reinterpret_cast<const char*>(text.data());
    const char* e = p;
    const char* limit = p + text.size();
    while (e != limit && *e != '\0') ++e;  // the text ends at a zero byte
    while (p != e) {
        const char* t = p;
        while (t != e && *t != '\r' && *t != '\n') ++t;
        lines.emplace_back(p, t);
        if (t == e) break;
        // CR LF is one terminator; a lone CR or LF is one too.
        if (*t == '\r' && t + 1 != e && t[1] == '\n') ++t;
        p = t + 1;
    }
    return lines;
}

bool ParseLineNumber(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    return ec == std::errc() && ptr == end;
}

std::int32_t ScriptProgress(std::size_t done, std::size_t total) {
    if (total == 0) return 0;
    std::uint64_t scaled = static_cast<std::uint64_t>(done) * 100u;
    std::uint64_t q = scaled / total;
    std::uint64_t twiceRest = (scaled % total) * 2u;
    if (twiceRest > total || (twiceRest == total && (q & 1u) != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

namespace {

// The body of ApplyLineScript once the pass is open; false on a script error or a failed pass.
bool RunScript(const std::vector<std::string>& script, std::int32_t& progress, const PumpMessages& pump) {
    const std::size_t count = script.size();
    std::int64_t written = 0;
    std::size_t i = 0;
    while (i < count) {
        const std::string& op = script[i];
        std::int32_t n = 0;
        if (i + 1 >= count || !ParseLineNumber(script[i + 1], n)) return false;
        i += 2;
        if (written < n) {
            LineIoCopyLines(n - written);
            written = n;
        }
        if (op == "DOD") {
            if (i >= count) return false;
            LineIoWrite(script[i]);
            ++i;
            ++written;
        } else if (op == "USUN") {
            if (!LineIoEof()) LineIoRead();
        }
        progress = ScriptProgress(i, count);
        if (LineIoFailed()) return false;
        if (pump) pump();
    }
    LineIoCopyLines(std::numeric_limits<std::int64_t>::max());
    return !LineIoFailed();
}

}  // namespace

bool ApplyLineScript(const std::string& oldPath, const std::string& outPath,
                     const std::vector<std::string>& script, std::int32_t& progress, const PumpMessages& pump,
                     SyncOnClose sync) {
    progress = 0;
    if (!LineIoOpen(oldPath, outPath, sync)) return false;
    bool ok = false;
    try {
        ok = RunScript(script, progress, pump);
    } catch (...) {
        // An allocation failure or an exception from the caller's pump: the rewrite failed.
        ok = false;
    }
    ok = LineIoClose() && ok;
    // Once more if the first attempt fails: a leftover loses nothing but litters the folder.
    if (!ok && !outPath.empty() && !files::Remove(outPath)) files::Remove(outPath);
    return ok;
}

bool ApplyLineScriptInto(const std::string& oldPath, files::File& out, const std::vector<std::string>& script,
                         std::int32_t& progress, const PumpMessages& pump) {
    progress = 0;
    if (!LineIoOpenInto(oldPath, out, SyncOnClose::Yes)) return false;
    bool ok = false;
    try {
        ok = RunScript(script, progress, pump);
    } catch (...) {
        // An allocation failure or an exception from the caller's pump: the rewrite failed.
        ok = false;
    }
    return LineIoCloseInto(out) && ok;
}
