/*
 * Off Windows, an empty in-memory set serves as the executable's resources.
 */
#include "engine/resources.h"

const ResourceSource& ExecutableResources() {
    static const MemoryResources none;
    return none;
}
