// Registry values of any type and content, as a hostile or broken setup may leave them: the string
// and flag readings never read past the value's bytes and agree with their definition, and what the
// installer then does with a string (descramble it as the installation directory, build Word's folder
// lines, a shortcut's working directory) never crashes and stays within bounds.
//
// Input: byte 0 the value's type (low three bits a REG_* number, 0-7), byte 1 the AppId and scheme,
// the rest the value's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"
#include "host/registry_value.h"
#include "host/shell.h"
#include "host/tkod.h"
#include "host/word_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    RegistryValue value;
    value.type = data[0] & 7;
    value.data.assign(data + 2, data + size);

    const std::optional<std::string> text = RegistryString(value);
    const bool isString = value.type == kRegString || value.type == kRegExpandString;
    FUZZ_CHECK(text.has_value() == isString);
    if (text) {
        // The bytes up to the first NUL, and never more than the value holds.
        const auto nul = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
        FUZZ_CHECK(*text == std::string(value.data.begin(), nul));
    }
    // The wide reading: code units up to the first NUL unit, never more than the whole ones held.
    const std::optional<std::u16string> wide = RegistryWideString(value);
    FUZZ_CHECK(wide.has_value() == isString);
    if (wide) FUZZ_CHECK(wide->size() <= value.data.size() / 2);
    const std::optional<bool> flag = RegistryBool(value);
    FUZZ_CHECK(flag.has_value() == (value.type == kRegDword && value.data.size() == 4));
    if (flag)
        FUZZ_CHECK(*flag == std::any_of(value.data.begin(), value.data.end(), [](auto b) { return b != 0; }));
    if (!text) return 0;

    const std::string_view stored = fuzz::GuardedCopy::TextOf(text->data(), text->size());
    const std::int32_t appId = data[1] % 16 - 1;
    const bool newScheme = (data[1] & 16) != 0;
    const std::string dir = TKod::Decode(stored, appId, newScheme, kRegistryMode);
    FUZZ_CHECK(dir.size() <= stored.size());

    const std::string working = ShortcutWorkingDirectory(fuzz::GuardedCopy::TextOf(dir.data(), dir.size()));
    FUZZ_CHECK(working.size() <= dir.size() && dir.compare(0, working.size(), working) == 0);

    std::vector<WordStartupSetting> settings(kOfficeVersions.size());
    for (std::size_t i = 0; i < settings.size(); ++i)
        if (data[1] & (32u << (i % 3))) settings[i] = i % 2 ? dir : *text;
    const std::vector<std::string> lines = WordFolderLines(dir, settings);
    FUZZ_CHECK(lines.size() <= kOfficeVersions.size() + 1);
    for (const std::string& line : lines) FUZZ_CHECK(line.find('=') != std::string::npos);
    return 0;
}
