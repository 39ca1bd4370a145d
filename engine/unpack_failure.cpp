/*
 * Turns a rejection into one line of text. Each error kind has its own format and decides what the
 * offset, detail and extra fields mean, so one field can be a symbol index for one kind and a byte
 * count for another.
 */
#include <cstdio>

#include "engine/unpack.h"

std::string DescribePieceFailure(const PieceFailure& f) {
    // The longest format with three 20-digit numbers still fits in 200 bytes, and snprintf
    // truncates anything longer rather than overrun.
    char text[200];
    // The casts make each argument match %llu exactly, whatever type uint64_t is on the platform.
    auto o = static_cast<unsigned long long>(f.offset);
    auto d = static_cast<unsigned long long>(f.detail);
    auto x = static_cast<unsigned long long>(f.extra);
    switch (f.error) {
        case PieceError::TableTruncated:
            std::snprintf(text, sizeof text,
                          "code table cut off at byte %llu (symbol %llu): the piece is %llu bytes long", o, d,
                          x);
            break;
        case PieceError::LengthTruncated:
            std::snprintf(text, sizeof text,
                          "decoded length at byte %llu cut off: the piece is %llu bytes long", o, x);
            break;
        case PieceError::LengthTooLarge:
            std::snprintf(text, sizeof text,
                          "decoded length %llu at byte %llu exceeds the largest possible, %llu", d, o, x);
            break;
        case PieceError::EmptyTable:
            std::snprintf(text, sizeof text,
                          "code table lists no symbol but %llu bytes are to be decoded (byte %llu)", d, o);
            break;
        case PieceError::CodeStreamTooShort:
            // Example: 100 symbols need at least 100 bits at one bit each, so detail 100 and extra
            // 64 are rejected. The text prints detail before extra.
            std::snprintf(text, sizeof text,
                          "%llu symbols cannot fit in the %llu bits of code stream from byte %llu", d, x, o);
            break;
        case PieceError::NoMatchingCode:
            // Only this kind prints the bit within the byte, where 7 is the most significant.
            std::snprintf(text, sizeof text,
                          "bits at byte %llu bit %u match no code of the table (symbol %llu of %llu)", o,
                          f.bit, d, x);
            break;
        case PieceError::CodeStreamTruncated:
            std::snprintf(text, sizeof text,
                          "code of symbol %llu of %llu runs past the end of the piece (byte %llu)", d, x, o);
            break;
        case PieceError::LiteralRunTruncated:
            std::snprintf(
                text, sizeof text,
                "literal run of %llu bytes at LZ byte %llu runs past the end of the %llu-byte LZ stream", d,
                o, x);
            break;
        case PieceError::DistanceMissing:
            std::snprintf(text, sizeof text, "back-reference at LZ byte %llu lacks its distance byte", o);
            break;
        case PieceError::ZeroDistance:
            std::snprintf(text, sizeof text, "back-reference at LZ byte %llu has distance 0", o);
            break;
        case PieceError::DistanceTooFar:
            // Example: at LZ byte 17, a distance of 40 with 12 bytes output prints detail 40 and
            // extra 12.
            std::snprintf(
                text, sizeof text,
                "back-reference at LZ byte %llu reaches %llu bytes back but only %llu bytes are output", o, d,
                x);
            break;
        case PieceError::OutputTooLarge:
            std::snprintf(text, sizeof text, "output passes %llu bytes at LZ byte %llu", d, o);
            break;
        case PieceError::OutOfMemory:
            std::snprintf(text, sizeof text, "not enough memory to unpack %llu bytes (byte %llu)", d, o);
            break;
        // An error value outside the enumeration still gets a message that names the offset.
        default: std::snprintf(text, sizeof text, "malformed piece (byte %llu)", o); break;
    }
    return text;
}
