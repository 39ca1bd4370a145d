/*
 * Declares samplesetup's command line: the usage text, the SetupOptions that ParseOptions fills
 * from the arguments, and ParsedOptions, which carries either those options or the error text. The
 * program reads only SetupOptions after parsing, and the ranges and defaults in kUsage are the
 * ones ParseOptions enforces.
 */
#pragma once
// The command line of samplesetup (see kUsage).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kUsage =
    "samplesetup: installs a product of the sample family the way its own setup does, for tests and\n"
    "demonstrations: copies releases of catalogue entries into a directory and records that directory\n"
    "(scrambled) in the registry, where the installer looks for it.\n"
    "\n"
    "usage: samplesetup --app-id N --dir DIR [options]\n"
    "  --app-id N          product: 1..13, or -1 (the legacy product: plain value below HKLM only)\n"
    "  --dir DIR           installation directory, stored exactly as given (created when files go there)\n"
    "  --hive H            where to record it: hkcu (default), hklm or both; -1 always uses hklm\n"
    "  --scheme S          old (default) or new: new also writes the scheme marker and scrambles the\n"
    "                      directory as the new scheme does (no effect for -1)\n"
    "  --marker-hive H     where the scheme marker goes (default: the --hive choice)\n"
    "  --no-registry       record nothing, only copy files\n"
    "  --family DIR        the sample family's release files: DIR\\<entry 2 digits>\\<release 2 "
    "digits>\\<file>\n"
    "  --release R         release (1..11) of the entries that name none\n"
    "  --entry E[:R]       install entry E (1..35), release R or the --release one; repeatable.\n"
    "                      Entries 29 and 30 (Word add-ins) go into Word's start-up folders instead\n"
    "  --word-folder DIR   a Word start-up folder for entries 29 and 30; repeatable (default: every\n"
    "                      folder of the Word folder list this machine gives, created when missing)\n"
    "\n"
    "example: samplesetup --app-id 12 --dir \"C:\\Program Files\\Mirvel\\Tlumacz\" --hive hkcu --scheme new\n"
    "             --entry 35 --release 2 --family Z:\\work\\build\\native\\family\n"
    "A backslash right before a closing quote escapes it: write \"C:\\Dir\\\\\" for C:\\Dir\\.\n"
    "exit code: 0 done, 1 failed (the reason on stderr), 2 bad command line\n";

// Which registry roots a value goes below; Both means HKCU and HKLM.
enum class Hives { CurrentUser, LocalMachine, Both };

struct EntryChoice {
    int entry = 0;
    // Release 1..11 when given as E:R.
    int release = 0;  // 0: the --release one
};

struct SetupOptions {
    // 1..13, or -1 for the legacy product; 0 only before parsing sets it.
    std::int32_t appId = 0;
    std::string dir;
    std::optional<Hives> hives;  // unset: hkcu, or hklm for AppId -1
    bool newScheme = false;
    // Unset: the marker follows the hives choice.
    std::optional<Hives> markerHives;
    // Cleared by --no-registry: files are copied and nothing is recorded.
    bool writeRegistry = true;
    std::string family;
    // 0 when --release is not given.
    int release = 0;
    std::vector<EntryChoice> entries;
    // Start-up folders for entries 29 and 30; empty means the folders found on this machine.
    std::vector<std::string> wordFolders;
};

// The options, or the reason the command line is not one.
struct ParsedOptions {
    // Set on success; error is filled only when this is empty.
    std::optional<SetupOptions> options;
    std::string error;
};
ParsedOptions ParseOptions(const std::vector<std::string>& args);
