/*
 * Looks up the running executable's RT_RCDATA resources by name and hands out their bytes in
 * place, as spans into the loaded module image rather than copies.
 */
#include <windows.h>

#include "engine/resources.h"

namespace {

class ExecutableRcData : public ResourceSource {
public:
    std::optional<Blob> Find(const std::string& name) const override {
        HRSRC info = FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
        if (info == nullptr) return std::nullopt;
        HGLOBAL loaded = LoadResource(nullptr, info);
        DWORD size = SizeofResource(nullptr, info);
        // A failed load leaves nothing to lock, so it counts as not found.
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data == nullptr) return std::nullopt;
        return Blob(static_cast<const std::uint8_t*>(data), size);
    }
};

}  // namespace

const ResourceSource& ExecutableResources() {
    static const ExecutableRcData source;
    return source;
}
