/*
 * Hands out the generated patch records as a read-only span, in their stored order.
 */
#include "engine/dictionary_patches.h"

namespace {
#include "dictionary_patches.inc"
}  // namespace

std::span<const TPatchSlownikInfo> DictionaryPatches() { return kDictionaryPatches; }
