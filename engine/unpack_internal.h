#pragma once
// What the two stages share inside the engine. The Huffman stage writes into a buffer that is not
// zero-filled first (it writes every byte it yields; zero-filling up to 4 MiB per piece would cost a
// tenth of the time), with slack at the end for its four-byte stores.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "engine/unpack.h"

namespace piece_detail {

class UninitializedBytes {
public:
    static constexpr std::size_t kSlack = 16;

    // False when the memory cannot be had.
    bool Resize(std::size_t size) {
        if (size > capacity_) {
            data_.reset(new (std::nothrow) std::uint8_t[size + kSlack]);
            capacity_ = data_ ? size : 0;
            if (!data_) {
                size_ = 0;
                return false;
            }
        }
        size_ = size;
        return true;
    }
    std::span<std::uint8_t> Span() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The result that hands out `bytes`; running out of memory for it is a failure, not an exception.
inline PieceResult Yield(std::span<const std::uint8_t> bytes) noexcept {
    try {
        PieceResult result;
        result.bytes.assign(bytes.begin(), bytes.end());
        return result;
    } catch (const std::bad_alloc&) {
        return PieceResult::Failed({PieceError::OutOfMemory, 0, 7, bytes.size()});
    }
}

std::optional<PieceFailure> HuffmanStage(std::span<const std::uint8_t> piece, UninitializedBytes& out);
// Expands into `out` (resized to the output; may throw std::bad_alloc).
std::optional<PieceFailure> LzStage(std::span<const std::uint8_t> lzStream, std::vector<std::uint8_t>& out);

}  // namespace piece_detail
