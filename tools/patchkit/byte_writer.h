#pragma once
// Appends little-endian fields to a byte buffer, and patches them in place later.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace patchkit {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    std::size_t Size() const { return out_.size(); }
    void U8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void TextZ(std::string_view s) {
        Text(s);
        U8(0);
    }
    // The ASCII (or 8-bit) text as UTF-16LE code units, with a terminating zero.
    void Utf16Z(std::string_view s) {
        for (char c : s) U16(static_cast<std::uint8_t>(c));
        U16(0);
    }
    void Fill(std::size_t count, std::uint8_t value) { out_.insert(out_.end(), count, value); }
    // Pads with `value` up to the next multiple of `alignment`.
    void Align(std::size_t alignment, std::uint8_t value = 0) {
        if (out_.size() % alignment != 0) Fill(alignment - out_.size() % alignment, value);
    }
    void PutU16(std::size_t at, std::uint32_t v) {
        out_[at] = static_cast<std::uint8_t>(v);
        out_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void PutU32(std::size_t at, std::uint32_t v) {
        PutU16(at, v);
        PutU16(at + 2, v >> 16);
    }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace patchkit
