#pragma once
// Whether bytes are exactly a known release of a catalogue entry: the release's size, and its CRC-32
// (entries kFirstCrcEntry..) or its samples (entries below). What replacement checks before it puts a
// new file in place, and what packing checks before it makes pieces of a release file.
#include <cstdint>
#include <span>

bool ContentIsRelease(int entry, int release, std::span<const std::uint8_t> content);
