#pragma once
// The build configuration: constants of the patch recipe, assigned once by the entry sequence
// after the windows are created and before the message loop; read-only afterwards.
#include <cstdint>
#include <string>

#include "engine/catalogue.h"

struct TPatchOptions {
    bool RunDictionaryStep = false;
    bool ShowSpecialEdition = false;
    std::string SpecialEditionText;  // scrambled
    bool PreferProductLanguage = false;
};

struct BuildConfiguration {
    std::int32_t patchKind = 0;
    FileSet fileSet;
    std::uint8_t productEntry = 0;
    TPatchOptions options;
};

// What the recipe this executable was built from says.
std::int32_t RecipeAppId();
BuildConfiguration RecipeConfiguration();
const char* RecipeName();

// The process's configuration (empty until assigned).
const BuildConfiguration& Configuration();
void AssignConfiguration(const BuildConfiguration& configuration);
