#pragma once
// The patch kinds that bring behaviour of their own; every other kind only updates its file set.
#include <cstdint>

// Asks for the program with the open-file dialog when the registry does not say where it is, and
// offers no English button.
inline constexpr std::int32_t kPatchKindChooseFolder = 4;
// Offers no English button.
inline constexpr std::int32_t kPatchKindWithoutEnglish = 5;
// After the run, replaces the German program group's help-file shortcuts by one per help edition.
inline constexpr std::int32_t kPatchKindHelpShortcuts = 6;
// After the run, adds the Start-menu shortcuts of the programs the patch brings.
inline constexpr std::int32_t kPatchKindAddedShortcuts = 9;
