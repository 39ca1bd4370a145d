// patchkit scan: derives the catalogue source from a family description and a whole release archive.
#include <cstdio>

#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

// The words are DESC and ARCHIVE, plus -o OUT. Each step runs only if the one before succeeded,
// and all of them report through one error string: OUT must not be DESC, then the description is
// loaded, then the archive folder is read through FolderReader, then OUT is written atomically.
int Scan(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("scan", args);
    if (!line) return kUsageError;
    const std::string& description = line->words[0];
    const std::string output = line->Option("-o");
    std::string error = OutputOverwritesInput(output, {description});
    std::optional<FamilyDescription> family;
    if (error.empty()) family = LoadFamilyDescription(description, error);
    std::optional<std::string> source;
    if (family) source = CatalogueSource(*family, FolderReader(line->words[1]), error);
    if (!source || !WriteFileAtomically(output, *source, error)) return Refusal(error);
    return 0;
}

}  // namespace patchkit
