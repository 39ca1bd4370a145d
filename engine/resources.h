#pragma once
// Named read-only blobs that travel inside the installer: RT_RCDATA resources of the running
// executable on Windows; an in-memory set in native tools and tests.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Blob = std::span<const std::uint8_t>;

class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    // The blob named `name`, or nullopt when there is none. The bytes live as long as the source.
    virtual std::optional<Blob> Find(const std::string& name) const = 0;
};

// The executable's own RT_RCDATA resources (Windows); an empty set elsewhere.
const ResourceSource& ExecutableResources();

// Named blobs held in memory.
class MemoryResources : public ResourceSource {
public:
    void Add(const std::string& name, std::vector<std::uint8_t> bytes) { blobs_[name] = std::move(bytes); }
    void Remove(const std::string& name) { blobs_.erase(name); }
    std::optional<Blob> Find(const std::string& name) const override {
        auto it = blobs_.find(name);
        if (it == blobs_.end()) return std::nullopt;
        return Blob(it->second.data(), it->second.size());
    }

private:
    std::map<std::string, std::vector<std::uint8_t>> blobs_;
};
