// Dictionary data: a header, then records of a German head word, its part of speech and Polish
// translations, some with an example sentence and its translation. A later release adds records at
// the end and rewrites some on the way, as a dictionary edition does.
#include <string>

#include "tools/patchkit/family_content.h"
#include "tools/patchkit/family_text.h"

namespace patchkit {

namespace {

constexpr std::size_t kHeaderSize = 256;

void Record(Rng& rng, ByteWriter& w, std::uint32_t number) {
    std::string head;
    for (std::uint32_t i = rng.Chance(1, 3) ? 2 : 1; i > 0; --i) head += Word(rng, Tongue::German);
    std::string translations;
    for (std::uint32_t i = rng.Between(1, 3); i > 0; --i) {
        if (!translations.empty()) translations += "; ";
        translations += Phrase(rng, Tongue::Polish, static_cast<int>(rng.Between(1, 3)));
    }
    std::string example;
    if (rng.Chance(1, 3)) {
        // Two statements: the operands of + are evaluated in no fixed order, and both draw on rng.
        example = Sentence(rng, Tongue::German);
        example += "|" + Sentence(rng, Tongue::Polish);
    }
    const std::size_t length = 4 + 2 + head.size() + 1 + translations.size() + 1 + example.size() + 1;
    w.U16(static_cast<std::uint32_t>(length)), w.U16(number & 0xFFFF);
    w.U8(rng.Below(12)), w.U8(rng.Chance(1, 4) ? 1 + rng.Below(3) : 0);  // part of speech, gender
    w.TextZ(head), w.TextZ(translations), w.TextZ(example);
}

}  // namespace

void WriteDictionaryData(const ReleaseContext& context, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    w.Text("MIRVEL DICTIONARY DATA\x1A"), w.U16(2), w.U16(context.release), w.U32(context.TimeStamp());
    w.U32(static_cast<std::uint32_t>(context.size)), w.U16(0x0407), w.U16(0x0415);  // German -> Polish
    w.TextZ(context.entry.titles[1]), w.TextZ(context.version);
    if (out.size() < kHeaderSize) w.Fill(kHeaderSize - out.size(), 0);
    FillUnits(out, context.size, context, 1, 14, Record);
}

}  // namespace patchkit
