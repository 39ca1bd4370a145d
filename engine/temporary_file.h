#pragma once
// A new file beside a target, under a name nobody can guess or has taken: the place where a new
// content is written whole before it takes the target's place in one step.
#include <optional>
#include <string>

#include "engine/file_layer.h"

struct TemporaryFile {
    std::string path;
    files::File file;  // open for writing, empty
};

// Creates the file in the directory of `target` (the part up to its last '\' or '/'), with
// create-new semantics: an existing name (a planted file or link included) is never opened, another
// name is tried instead. nullopt when no file could be created (a missing directory, for one).
std::optional<TemporaryFile> CreateTemporaryBeside(const std::string& target);

// A name beside `target` (its directory part and a fresh file name) that nobody can guess, for a
// file the caller creates new itself. Two calls never give the same name.
std::string TemporaryNameBeside(const std::string& target);

// Whether `name` (a file name without directory) is one that TemporaryNameBeside gives.
bool IsTemporaryName(const std::string& name);

// The directory part of `path` including its separator; empty when it has none.
std::string DirectoryPart(const std::string& path);

// Removes what earlier replacements left beside `target` when they were cut short (the process killed,
// the power gone): plain files named as CreateTemporaryBeside names them, nothing else. Whoever may
// write the folder may plant a link under such a name: it stays, and so does what it leads to
// (files::RemovePlainFile). A leftover that cannot be removed (another program holds it) stays.
void RemoveLeftTemporaries(const std::string& target);
