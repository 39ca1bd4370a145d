// The piece decoder takes a buffer of the largest piece (2 MiB and a little slack) for every piece, as
// it should in the installer. Under AddressSanitizer every such allocation costs more than decoding a
// fuzz input, so the fuzz target hands out one kept block instead: placed so that it ends exactly at
// an inaccessible page (a write past the slack faults at once) and begins right after another.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/catalogue.h"
#include "engine/unpack_internal.h"

namespace {

constexpr std::size_t kPieceBuffer = kPieceLimit + piece_detail::UninitializedBytes::kSlack;

struct KeptBlock {
    std::uint8_t* start = nullptr;
    bool lent = false;

    KeptBlock() {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t body = (kPieceBuffer + page - 1) / page * page;
        void* m = ::mmap(nullptr, body + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) std::abort();
        auto* base = static_cast<std::uint8_t*>(m);
        if (::mprotect(base, page, PROT_NONE) != 0 || ::mprotect(base + page + body, page, PROT_NONE) != 0)
            std::abort();
        start = base + page + body - kPieceBuffer;
    }
};

KeptBlock& Kept() {
    static KeptBlock block;
    return block;
}

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (size == kPieceBuffer && !Kept().lent) {
        Kept().lent = true;
        return Kept().start;
    }
    return std::malloc(size);
}

// Every other array goes to malloc, so that each delete[] below pairs with its allocation.
void* operator new[](std::size_t size) {
    if (void* p = operator new[](size, std::nothrow)) return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept {
    if (p != nullptr && p == Kept().start) {
        Kept().lent = false;
        return;
    }
    std::free(p);
}
