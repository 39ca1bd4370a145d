#pragma once
// A copy of a fuzz input that ends exactly where an inaccessible page begins: a read one byte past
// its end faults at once, also in code the sanitizers do not see (vector loads, memchr-like scans).
// The mapping is made once and reused; a larger input gets a larger one.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

namespace fuzz {

class GuardedCopy {
public:
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    // The copy of `size` bytes at `data`, valid until the next call.
    static std::span<const std::uint8_t> Of(const void* data, std::size_t size) {
        static GuardedCopy region;
        return region.Place(data, size);
    }
    static std::string_view TextOf(const void* data, std::size_t size) {
        std::span<const std::uint8_t> copy = Of(data, size);
        return {reinterpret_cast<const char*>(copy.data()), copy.size()};
    }

private:
    GuardedCopy() = default;
    ~GuardedCopy() { Unmap(); }

    std::span<const std::uint8_t> Place(const void* data, std::size_t size) {
        if (base_ == nullptr || size > usable_) Map(size);
        std::uint8_t* start = guard_ - size;
        if (size > 0) std::memcpy(start, data, size);
        return {start, size};
    }

    void Map(std::size_t size) {
        Unmap();
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        usable_ = (size + page - 1) / page * page;
        if (usable_ < (std::size_t{1} << 20)) usable_ = std::size_t{1} << 20;
        total_ = usable_ + page;
        void* m = ::mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) std::abort();
        base_ = static_cast<std::uint8_t*>(m);
        guard_ = base_ + usable_;
        if (::mprotect(guard_, page, PROT_NONE) != 0) std::abort();
    }

    void Unmap() {
        if (base_ != nullptr) ::munmap(base_, total_);
        base_ = guard_ = nullptr;
        usable_ = total_ = 0;
    }

    std::uint8_t* base_ = nullptr;
    std::uint8_t* guard_ = nullptr;
    std::size_t usable_ = 0;
    std::size_t total_ = 0;
};

}  // namespace fuzz
