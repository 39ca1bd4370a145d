/*
 * Turns samplesetup's arguments into SetupOptions in one pass: each option but --no-registry takes
 * the next argument as its value, numbers are checked against inclusive ranges, and the rules that
 * span several options are checked after the loop, so option order does not matter. The first
 * problem found ends parsing with its message.
 */
#include "tools/samplesetup/options.h"

#include <charconv>

namespace {

std::optional<int> Number(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number within low..high: "7x", "" and 14 for 1..13 all give
    // nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<Hives> HivesNamed(const std::string& name) {
    if (name == "hkcu") return Hives::CurrentUser;
    if (name == "hklm") return Hives::LocalMachine;
    if (name == "both") return Hives::Both;
    return std::nullopt;
}

ParsedOptions Fail(std::string error) { return ParsedOptions{std::nullopt, std::move(error)}; }

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    SetupOptions o;
    bool haveAppId = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--no-registry") {
            o.writeRegistry = false;
            continue;
        }
        // Because values are taken positionally, a stray last word is reported as needing a value.
        if (i + 1 >= args.size()) return Fail(name + " needs a value, or is not an option");
        const std::string& value = args[++i];
        if (name == "--app-id") {
            std::optional<int> id = Number(value, -1, 13);
            // The range -1..13 lets 0 through, so it is refused here.
            if (!id || *id == 0) return Fail("--app-id must be 1..13 or -1, not " + value);
            // A repeated scalar option keeps its last value, while --entry and --word-folder
            // accumulate.
            o.appId = *id;
            haveAppId = true;
        } else if (name == "--dir") {
            if (value.empty()) return Fail("--dir must not be empty");
            o.dir = value;
        } else if (name == "--hive" || name == "--marker-hive") {
            std::optional<Hives> hives = HivesNamed(value);
            if (!hives) return Fail(name + " must be hkcu, hklm or both, not " + value);
            if (name == "--hive")
                o.hives = *hives;
            else
                o.markerHives = *hives;
        } else if (name == "--scheme") {
            if (value != "old" && value != "new") return Fail("--scheme must be old or new, not " + value);
            o.newScheme = value == "new";
        } else if (name == "--family") {
            o.family = value;
        } else if (name == "--release") {
            std::optional<int> release = Number(value, 1, 11);
            if (!release) return Fail("--release must be 1..11, not " + value);
            o.release = *release;
        } else if (name == "--entry") {
            std::size_t colon = value.find(':');
            // Without a colon, substr takes the whole text: "35" gives entry 35 with release 0
            // (the --release one), "35:2" gives entry 35 release 2.
            std::optional<int> entry = Number(value.substr(0, colon), 1, 35);
            std::optional<int> release =
                colon == std::string::npos ? std::optional<int>(0) : Number(value.substr(colon + 1), 1, 11);
            if (!entry || !release) return Fail("--entry must be E or E:R (E 1..35, R 1..11), not " + value);
            o.entries.push_back({*entry, *release});
        } else if (name == "--word-folder") {
            o.wordFolders.push_back(value);
        } else {
            return Fail("unknown option " + name);
        }
    }
    if (!haveAppId) return Fail("--app-id is required");
    if (o.dir.empty()) return Fail("--dir is required");
    // Only an explicit --hive other than hklm is refused; left unset, AppId -1 is still written
    // below HKLM.
    if (o.appId == -1 && o.hives && *o.hives != Hives::LocalMachine)
        return Fail("AppId -1 is recorded below hklm only");
    if (!o.entries.empty() && o.family.empty()) return Fail("--entry needs --family");
    // Every entry needs a release from itself or from --release before anything is copied.
    for (const EntryChoice& e : o.entries)
        if (e.release == 0 && o.release == 0)
            return Fail("entry " + std::to_string(e.entry) + " names no release and --release is not given");
    return ParsedOptions{o, {}};
}
