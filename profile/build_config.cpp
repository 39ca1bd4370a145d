/*
 * Copies the recipe's compile-time constants into a BuildConfiguration. Keeps one process-wide
 * copy that AssignConfiguration overwrites and Configuration returns by reference.
 */
#include "profile/build_config.h"

#include "recipe.h"

namespace {
BuildConfiguration g_configuration;
}  // namespace

std::int32_t RecipeAppId() { return recipe::kAppId; }
const char* RecipeName() { return recipe::kName; }

BuildConfiguration RecipeConfiguration() {
    BuildConfiguration c;
    c.patchKind = recipe::kPatchKind;
    // Each recipe entry becomes a member index of the file set; an index above 255 sets no bit in
    // FileSet.
    for (int entry : recipe::kFileSet) c.fileSet.Add(static_cast<unsigned>(entry));
    c.productEntry = recipe::kProductEntry;
    c.options.RunDictionaryStep = recipe::kRunDictionaryStep;
    c.options.ShowSpecialEdition = recipe::kShowSpecialEdition;
    c.options.SpecialEditionText = recipe::kSpecialEditionText;
    c.options.PreferProductLanguage = recipe::kPreferProductLanguage;
    return c;
}

const BuildConfiguration& Configuration() { return g_configuration; }
void AssignConfiguration(const BuildConfiguration& configuration) { g_configuration = configuration; }
