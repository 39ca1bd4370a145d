// Documents: compiled help files (an ITSF header and directory, then HTML pages) and word-processor
// templates (an OLE compound file: header, a WordDocument stream with text, FAT and directory).
#include <string>
#include <string_view>

#include "tools/patchkit/family_content.h"
#include "tools/patchkit/family_text.h"

namespace patchkit {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFFu;

std::string TopicName(std::uint32_t topic) {
    std::string digits = std::to_string(topic);
    return "/html/t" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits + ".htm";
}

// One help page: a title, headings, paragraphs and links to other topics.
void HelpPage(Rng& rng, ByteWriter& w, std::uint32_t topic) {
    Tongue tongue = rng.Chance(3, 4) ? Tongue::Polish : Tongue::English;
    std::string title = Phrase(rng, tongue, static_cast<int>(rng.Between(2, 5)));
    w.Text(
        "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
        "charset=windows-1250\">\r\n");
    w.Text("<TITLE>" + title + "</TITLE>\r\n<LINK REL=\"stylesheet\" HREF=\"../styl.css\">\r\n</HEAD>\r\n");
    w.Text("<BODY>\r\n<H1>" + title + "</H1>\r\n");
    for (std::uint32_t s = rng.Between(1, 5); s > 0; --s) {
        if (rng.Chance(1, 3))
            w.Text("<H2>" + Phrase(rng, tongue, static_cast<int>(rng.Between(2, 4))) + "</H2>\r\n");
        w.Text("<P>");
        for (std::uint32_t i = rng.Between(2, 7); i > 0; --i) w.Text(Sentence(rng, tongue) + " ");
        w.Text("</P>\r\n");
        if (rng.Chance(1, 3)) {
            w.Text("<UL>\r\n");
            for (std::uint32_t i = rng.Between(2, 6); i > 0; --i) {
                std::uint32_t other = rng.Below(topic + 20);
                w.Text("<LI><A HREF=\"" + TopicName(other).substr(6) + "\">" +
                       Phrase(rng, tongue, static_cast<int>(rng.Between(1, 4))) + "</A></LI>\r\n");
            }
            w.Text("</UL>\r\n");
        }
    }
    w.Text("</BODY>\r\n</HTML>\r\n");
}

}  // namespace

void WriteHelpFile(const ReleaseContext& context, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    // ITSF header: signature, version 3, header length, time stamp, language (Polish), two GUIDs, then
    // the offsets and lengths of the header section and the directory.
    w.Text("ITSF"), w.U32(3), w.U32(0x60), w.U32(1), w.U32(context.TimeStamp()), w.U32(0x0415);
    static constexpr std::uint8_t kGuids[32] = {
        0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC,
        0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
    for (std::uint8_t b : kGuids) w.U8(b);
    w.U32(0x60), w.U32(0), w.U32(0x18), w.U32(0), w.U32(0x78), w.U32(0), w.U32(0x1054), w.U32(0);
    w.Fill(0x78 - w.Size(), 0);
    // ITSP directory header and one PMGL chunk naming the topics.
    w.Text("ITSP"), w.U32(1), w.U32(0x54), w.U32(10), w.U32(0x1000), w.U32(2), w.U32(1), w.U32(0), w.U32(0);
    w.U32(0xFFFFFFFFu), w.U32(1), w.U32(0x0415), w.Fill(16, 0), w.U32(0x54), w.U32(0xFFFFFFFFu);
    w.U32(0xFFFFFFFFu), w.U32(0xFFFFFFFFu);
    std::size_t chunk = w.Size();
    w.Text("PMGL"), w.U32(0), w.U32(0), w.U32(0xFFFFFFFFu), w.U32(0xFFFFFFFFu);
    Rng names(context.PartSeed(1));
    std::uint32_t offset = 0;
    for (std::uint32_t topic = 0; w.Size() - chunk < 0x1000 - 64; ++topic) {
        std::string name = TopicName(topic);
        w.U8(static_cast<std::uint32_t>(name.size())), w.Text(name), w.U8(0);
        offset += names.Between(0x400, 0x1800);
        // Offset and length as ENCINT: seven bits a byte, high bit set on all but the last.
        for (std::uint32_t value : {offset, names.Between(0x400, 0x1800)}) {
            if (value >= 0x4000) w.U8(0x80 | (value >> 14));
            if (value >= 0x80) w.U8(0x80 | ((value >> 7) & 0x7F));
            w.U8(value & 0x7F);
        }
    }
    w.Fill(chunk + 0x1000 - w.Size(), 0);
    w.Text("BODY {font-family: Tahoma, Arial; font-size: 9pt}\r\nH1 {font-size: 12pt; color: #003366}\r\n");
    FillUnits(out, context.size, context, 2, 5, HelpPage);
}

void WriteTemplate(const ReleaseContext& context, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    // Sectors after the header: the WordDocument stream, then one FAT sector and one directory sector.
    const std::uint32_t sectors = static_cast<std::uint32_t>(context.size / kSector) - 1;
    const std::uint32_t streamSectors = sectors > 2 ? sectors - 2 : 0;
    const std::uint32_t fatSector = streamSectors, directorySector = streamSectors + 1;
    static constexpr std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (std::uint8_t b : kSignature) w.U8(b);
    w.Fill(16, 0), w.U16(0x3E), w.U16(3), w.U16(0xFFFE), w.U16(9), w.U16(6), w.Fill(6, 0);
    w.U32(0), w.U32(1), w.U32(directorySector), w.U32(0), w.U32(0x1000), w.U32(kEndOfChain), w.U32(0);
    w.U32(kEndOfChain), w.U32(0), w.U32(fatSector);
    while (w.Size() < kSector) w.U32(kFreeSector);

    // WordDocument: a file information block, then the text of the template (paragraphs end in CR),
    // then formatting runs.
    std::size_t stream = w.Size();
    w.U16(0xA5EC), w.U16(0xC1), w.U16(0), w.U16(0x0415), w.U16(0), w.U16(0x1001), w.U16(0), w.U32(0);
    Rng fib(context.PartSeed(1));
    while (w.Size() < stream + 0x200) w.U32(fib.Chance(1, 3) ? fib.Below(0x10000) : 0);
    std::size_t streamEnd = kSector * (1 + static_cast<std::size_t>(streamSectors));
    std::size_t textEnd = stream + (streamEnd - stream) * 3 / 5;
    FillUnits(out, textEnd, context, 2, 4, [](Rng& rng, ByteWriter& u, std::uint32_t i) {
        Tongue tongue = rng.Chance(4, 5) ? Tongue::Polish : Tongue::English;
        if (i % 9 == 0) u.Text("{ MACROBUTTON NoMacro [" + Phrase(rng, tongue, 2) + "] }\r");
        for (std::uint32_t s = rng.Between(1, 4); s > 0; --s) u.Text(Sentence(rng, tongue) + " ");
        u.Text("\r");
    });
    FillUnits(out, streamEnd, context, 3, 4, [](Rng& rng, ByteWriter& u, std::uint32_t) {
        // A character run: a text position, a property count and short sprm operands.
        u.U32(rng.Below(0x8000)), u.U16(rng.Between(1, 4));
        for (std::uint32_t i = rng.Between(1, 4); i > 0; --i)
            u.U16(0x0800 | rng.Below(0x60)), u.U8(rng.Below(2));
        if (rng.Chance(1, 2)) u.Fill(rng.Between(4, 40), 0);
    });
    if (out.size() >= context.size) return;
    // FAT: the stream is one chain; the FAT and directory sectors are marked as such.
    for (std::uint32_t s = 0; s < kSector / 4; ++s) {
        if (s + 1 < streamSectors)
            w.U32(s + 1);
        else if (s + 1 == streamSectors)
            w.U32(kEndOfChain);
        else if (s == fatSector)
            w.U32(0xFFFFFFFDu);
        else if (s == directorySector)
            w.U32(kEndOfChain);
        else
            w.U32(kFreeSector);
    }
    // Directory: the root and the document stream, then empty entries.
    auto entry = [&](std::string_view name, std::uint32_t type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        std::size_t at = w.Size();
        for (char c : name) w.U16(static_cast<std::uint8_t>(c));
        w.Fill(64 - 2 * name.size(), 0);
        w.U16(name.empty() ? 0 : static_cast<std::uint32_t>(2 * name.size() + 2)), w.U8(type), w.U8(1);
        w.U32(kFreeSector), w.U32(kFreeSector), w.U32(child), w.Fill(16 + 4, 0);
        w.U32(context.TimeStamp()), w.U32(0x01C30000u), w.U32(context.TimeStamp()), w.U32(0x01C30000u);
        w.U32(start), w.U32(size), w.U32(0);
        w.Fill(at + 128 - w.Size(), 0);
    };
    entry("Root Entry", 5, 1, kEndOfChain, 0);
    entry("WordDocument", 2, kFreeSector, 0, streamSectors * kSector);
    entry("", 0, kFreeSector, 0, 0);
    entry("", 0, kFreeSector, 0, 0);
    out.resize(context.size, 0);
}

}  // namespace patchkit
