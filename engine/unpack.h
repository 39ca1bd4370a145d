#pragma once
// Pieces: the compressed new contents of a file, carried as resources of the installer. A piece is a
// byte-wise Huffman code (its code table travels at the head of the piece) over an LZ stream of literal
// runs and short back-references; piece_format.h gives the layout. The unpacked output of one piece is at
// most kPieceLimit bytes.
//
// Every function here takes the whole input and returns a value: the bytes, or the first rejection found
// (what was wrong and where). None of them throws or reads outside its input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/catalogue.h"

// The Huffman stage never needs to yield more than two LZ bytes per output byte (a one-byte literal
// run costs two), so a longer decoded length is rejected before anything is allocated for it.
inline constexpr std::size_t kLzStreamLimit = 2 * static_cast<std::size_t>(kPieceLimit);

enum class PieceError : std::uint8_t {
    TableTruncated,       // the piece ends inside the code table
    LengthTruncated,      // the piece ends inside the 4-byte decoded length
    LengthTooLarge,       // the decoded length exceeds kLzStreamLimit
    EmptyTable,           // the table lists no symbol, yet symbols are to be decoded
    CodeStreamTooShort,   // fewer bits follow than the decoded length needs at one bit per symbol
    NoMatchingCode,       // the bits at a position match no code of the table
    CodeStreamTruncated,  // a code runs past the end of the piece
    LiteralRunTruncated,  // a literal run runs past the end of the LZ stream
    DistanceMissing,      // a back-reference's control byte is the last byte of the LZ stream
    ZeroDistance,         // a back-reference of distance 0
    DistanceTooFar,       // a back-reference before the start of the output
    OutputTooLarge,       // the output would pass kPieceLimit bytes
    OutOfMemory,          // the buffers for the piece could not be had
};

// A rejection. `offset` is a byte offset into the piece (table and code stream errors) or into the LZ
// stream (LZ errors); `bit` is the bit within that byte (7 = most significant), where it matters.
// `detail` and `extra` carry the numbers that the message names.
struct PieceFailure {
    PieceError error;
    std::uint64_t offset = 0;
    unsigned bit = 7;
    std::uint64_t detail = 0;
    std::uint64_t extra = 0;
};

// One line saying what was wrong and where, e.g. "back-reference at LZ byte 17 reaches 40 bytes back
// but only 12 bytes are output".
std::string DescribePieceFailure(const PieceFailure& failure);

// The bytes a stage yields, or why it could not.
struct PieceResult {
    std::vector<std::uint8_t> bytes;
    bool ok = true;
    PieceFailure failure{PieceError::TableTruncated};

    explicit operator bool() const { return ok; }
    static PieceResult Failed(const PieceFailure& f) {
        PieceResult r;
        r.ok = false;
        r.failure = f;
        return r;
    }
};

// The Huffman stage: the N bytes that the piece's code stream holds.
PieceResult HuffmanDecode(std::span<const std::uint8_t> piece);
// The LZ stage: the bytes that an LZ stream expands to (at most kPieceLimit).
PieceResult LzExpand(std::span<const std::uint8_t> lzStream);
// Both stages: one piece back to its plain bytes.
PieceResult UnpackPiece(std::span<const std::uint8_t> piece);
// The same into `out`, whose memory is kept from one call to the next (on failure its content is
// unspecified). nullopt on success.
std::optional<PieceFailure> UnpackPieceInto(std::span<const std::uint8_t> piece,
                                            std::vector<std::uint8_t>& out);
