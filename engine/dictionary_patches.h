#pragma once
// The build's dictionary patch records (data/dictionary_patches.inc), in the order the dictionary
// step takes them.
#include <span>

#include "engine/dictionary_patch.h"

std::span<const TPatchSlownikInfo> DictionaryPatches();
