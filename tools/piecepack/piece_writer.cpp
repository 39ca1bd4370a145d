// Writes a piece: the code table (every used symbol with its length and canonical code), the LZ
// stream's length, and the stream coded, most significant bit first.
#include <algorithm>
#include <cassert>

#include "engine/unpack.h"
#include "tools/piecepack/piece_encoder.h"

namespace piecepack {

namespace {

// Collects bits most significant first into whole bytes; filled_ counts the bits already in
// current_ and is below 8 between calls.
class BitWriter {
public:
    // Writes the low `count` bits of value from the highest down, so Put(5, 3) appends 1, 0, 1.
    void Put(std::uint32_t value, unsigned count) {
        for (unsigned k = count; k-- > 0;) {
            current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> k) & 1u));
            if (++filled_ == 8) Flush();
        }
    }
    void PadToByte() {
        if (filled_ == 0) return;
        // Moves the held bits to the top of the byte so that the rest is zero padding: three held
        // bits 101 go out as 10100000.
        current_ = static_cast<std::uint8_t>(current_ << (8 - filled_));
        Flush();
    }
    // Only allowed on a byte boundary, which PadToByte or a finished byte gives.
    void PutByte(std::uint8_t b) {
        assert(filled_ == 0);
        bytes_.push_back(b);
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    void Flush() {
        bytes_.push_back(current_);
        current_ = 0;
        filled_ = 0;
    }
    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    unsigned filled_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WritePiece(std::span<const std::uint8_t> lzStream,
                                     const std::array<std::uint8_t, 256>& lengths) {
    assert(lzStream.size() <= kLzStreamLimit);
    // Canonical codes: by length, then by symbol.
    std::array<std::uint32_t, 256> codes{};
    std::uint32_t code = 0;
    unsigned previous = 0;
    for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
        for (unsigned s = 0; s < 256; ++s) {
            if (lengths[s] != length) continue;
            // Each step to a longer length shifts the running code left by the difference: lengths
            // a=1, b=2, c=2 give a=0, b=10, c=11.
            code <<= (length - previous);
            previous = length;
            codes[s] = code++;
        }
    }
    BitWriter out;
    out.Bytes().reserve(lzStream.size() / 2 + 1024);
    for (unsigned s = 0; s < 256; ++s) {
        if (lengths[s] == 0) {
            out.Put(0, 1);
            continue;
        }
        out.Put(1, 1);
        out.Put(lengths[s] % piece_format::kMaxCodeLength, piece_format::kLengthBits);  // 16 travels as 0
        out.Put(codes[s], lengths[s]);
    }
    out.PadToByte();
    auto n = static_cast<std::uint32_t>(lzStream.size());
    for (unsigned k = 0; k < piece_format::kStreamLengthBytes; ++k)
        out.PutByte(static_cast<std::uint8_t>(n >> (8 * k)));
    // The stream: a 64-bit accumulator, whole bytes out as they fill.
    std::vector<std::uint8_t>& bytes = out.Bytes();
    std::uint64_t acc = 0;
    unsigned held = 0;
    for (std::uint8_t b : lzStream) {
        assert(lengths[b] != 0);
        // Codes are at most kMaxCodeLength bits and fewer than 8 bits wait after each byte goes
        // out, so no bit is lost from the 64-bit accumulator before it is written.
        acc = acc << lengths[b] | codes[b];
        held += lengths[b];
        while (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>(acc >> held));
        }
    }
    // The last bits go to the top of one more byte, zero filled.
    if (held > 0) bytes.push_back(static_cast<std::uint8_t>(acc << (8 - held)));
    // Moves out the writer's own vector, which already holds the table and the length bytes.
    return std::move(bytes);
}

}  // namespace piecepack
