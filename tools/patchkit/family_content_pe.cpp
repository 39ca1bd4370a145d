// Executables: PE32 images with a DOS stub, headers and a section table, x86-like code, import
// tables and string constants, initialised data, resources (strings, version information, an icon)
// and base relocations.
#include <string_view>
#include <utility>

#include "tools/patchkit/family_content.h"
#include "tools/patchkit/family_text.h"

namespace patchkit {

namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kHeadersSize = 0x400;

struct Section {
    const char* name = "";
    std::uint32_t share = 0;  // per mille of the file after the headers
    std::uint32_t characteristics = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t virtualAddress = 0;
};

enum SectionIndex { kText, kRdata, kData, kRsrc, kReloc, kSectionCount };

constexpr std::string_view kImports[][12] = {
    {"KERNEL32.dll", "CreateFileA", "ReadFile", "WriteFile", "CloseHandle", "GetFileSize", "SetFilePointer",
     "GetModuleHandleA", "GetProcAddress", "LoadLibraryA", "GetLastError", "HeapAlloc"},
    {"USER32.dll", "CreateWindowExA", "DefWindowProcA", "DispatchMessageA", "GetMessageA", "TranslateMessage",
     "PostQuitMessage", "RegisterClassA", "ShowWindow", "SendMessageA", "MessageBoxA", "SetWindowTextA"},
    {"GDI32.dll", "CreateFontA", "SelectObject", "DeleteObject", "TextOutA", "GetStockObject", "SetBkMode",
     "SetTextColor", "CreateSolidBrush", "GetTextMetricsA", "BitBlt", "CreateCompatibleDC"},
    {"ADVAPI32.dll", "RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey", "RegSetValueExA", "RegCreateKeyExA",
     "GetUserNameA", "RegEnumKeyExA", "RegDeleteValueA", "RegEnumValueA", "RegFlushKey", "OpenProcessToken"},
};

// Lays the sections out for a file of `size` bytes: file-aligned shares of what follows the headers,
// the last section taking the rest. Returns the size of the image in memory.
std::uint32_t LayOut(std::uint32_t size, Section (&sections)[kSectionCount]) {
    static constexpr Section kSections[kSectionCount] = {
        {".text", 560, 0x60000020}, {".rdata", 150, 0x40000040}, {".data", 70, 0xC0000040},
        {".rsrc", 170, 0x40000040}, {".reloc", 50, 0x42000040},
    };
    const std::uint32_t body = size > kHeadersSize ? size - kHeadersSize : 0;
    std::uint32_t offset = kHeadersSize, rva = kSectionAlignment;
    for (int s = 0; s < kSectionCount; ++s) {
        Section& sec = sections[s];
        sec = kSections[s];
        sec.rawOffset = offset;
        sec.rawSize = s + 1 < kSectionCount
                          ? static_cast<std::uint32_t>(std::uint64_t{body} * sec.share / 1000) /
                                kFileAlignment * kFileAlignment
                          : size - offset;
        sec.virtualAddress = rva;
        offset += sec.rawSize;
        // .data has uninitialised space beyond its file data.
        rva += (sec.rawSize + (s == kData ? 0x3000 : 0) + kSectionAlignment - 1) / kSectionAlignment *
               kSectionAlignment;
    }
    return rva;
}

bool IsLibrary(const FamilyEntry& entry) {
    const std::string& n = entry.fileName;
    return n.size() > 4 && n.compare(n.size() - 4, 4, ".DLL") == 0;
}

// One function of x86 code: a frame, a body of common instructions, an epilogue, int3 padding.
void CodeUnit(Rng& rng, ByteWriter& w, std::uint32_t imageBase, const Section* sections) {
    std::uint32_t rdata = imageBase + sections[kRdata].virtualAddress;
    std::uint32_t data = imageBase + sections[kData].virtualAddress;
    w.U8(0x55), w.U8(0x8B), w.U8(0xEC);  // push ebp; mov ebp, esp
    std::uint32_t locals = 4 * rng.Between(1, 24);
    if (rng.Chance(1, 8)) {
        w.U8(0x81), w.U8(0xEC), w.U32(locals * 16);
    } else {
        w.U8(0x83), w.U8(0xEC), w.U8(locals);
    }
    std::uint32_t saved = rng.Below(4);  // how many of ebx, esi, edi the function saves
    for (std::uint32_t i = 0; i < saved; ++i) w.U8(0x53 + (i == 0 ? 0 : i + 2));
    std::uint32_t count = rng.Between(4, 70);
    auto local = [&]() { return 0x100 - 4 * rng.Between(1, locals / 4 < 30 ? locals / 4 : 30); };
    for (std::uint32_t i = 0; i < count; ++i) {
        switch (rng.Below(20)) {
            case 0: w.U8(0x8B), w.U8(0x45), w.U8(8 + 4 * rng.Below(5)); break;  // mov eax, [ebp+arg]
            case 1: w.U8(0x8B), w.U8(0x4D), w.U8(local()); break;               // mov ecx, [ebp-x]
            case 2: w.U8(0x89), w.U8(0x45), w.U8(local()); break;               // mov [ebp-x], eax
            case 3: {                                                           // call a function above
                w.U8(0xE8);
                w.U32(0u - 16 * rng.Between(1, 0x4000) - 5u);
                break;
            }
            case 4: w.U8(0xFF), w.U8(0x15), w.U32(rdata + 4 * rng.Below(48)); break;         // call [import]
            case 5: w.U8(0x6A), w.U8(rng.Below(4) == 0 ? rng.Byte() : rng.Below(8)); break;  // push imm8
            case 6: w.U8(0x68), w.U32(rdata + 0x400 + 4 * rng.Below(0x4000)); break;  // push offset string
            case 7:
                w.U8(0x85), w.U8(0xC0), w.U8(rng.Chance(1, 2) ? 0x74 : 0x75), w.U8(rng.Between(2, 0x40));
                break;
            case 8:
                w.U8(0x83), w.U8(0xF8), w.U8(rng.Below(16));
                w.U8(0x0F), w.U8(0x84), w.U32(rng.Between(8, 0x300));
                break;
            case 9: w.U8(0x33), w.U8(0xC0 + 9 * rng.Below(3)); break;  // xor reg, reg
            case 10: {
                static constexpr std::uint8_t kMoves[] = {0xF0, 0xF8, 0xCE, 0xD7, 0xC6, 0xC7};
                w.U8(0x8B), w.U8(kMoves[rng.Below(6)]);
                break;
            }
            case 11: w.U8(0x8D), w.U8(rng.Chance(1, 2) ? 0x45 : 0x4D), w.U8(local()); break;  // lea
            case 12:
                w.U8(0xC7), w.U8(0x45), w.U8(local()),
                    w.U32(rng.Below(4) == 0 ? 0xFFFFFFFFu : rng.Below(256));
                break;
            case 13: w.U8(rng.Chance(1, 2) ? 0xA1 : 0xA3), w.U32(data + 4 * rng.Below(0x800)); break;
            case 14: {
                static constexpr std::uint8_t kPushes[] = {0x50, 0x51, 0x52, 0x56, 0x57};
                w.U8(kPushes[rng.Below(5)]);
                break;
            }
            case 15: w.U8(0x83), w.U8(0xC4), w.U8(4 * rng.Between(1, 6)); break;  // add esp, n
            case 16: w.U8(0x40 + rng.Below(8)); break;                            // inc/dec reg
            case 17: w.U8(rng.Chance(1, 2) ? 0x8B : 0x89), w.U8(0x46), w.U8(4 * rng.Below(16)); break;
            case 18: w.U8(0x3B), w.U8(rng.Chance(1, 2) ? 0xC1 : 0xC6); break;
            default: w.U8(0xEB), w.U8(rng.Between(2, 0x30)); break;  // jmp short
        }
    }
    for (std::uint32_t i = saved; i > 0; --i) w.U8(0x5B + (i == 1 ? 0 : i + 1));  // pop in reverse
    w.U8(0x8B), w.U8(0xE5), w.U8(0x5D);                                           // mov esp, ebp; pop ebp
    if (rng.Chance(1, 2)) {
        w.U8(0xC3);
    } else {
        w.U8(0xC2), w.U16(4 * rng.Between(1, 4));
    }
    w.Align(16, 0xCC);
}

// Import address table, descriptors and names, then string constants.
void WriteRdata(const ReleaseContext& context, std::vector<std::uint8_t>& out, const Section& rdata) {
    ByteWriter w(out);
    std::size_t end = rdata.rawOffset + rdata.rawSize;
    std::uint32_t base = rdata.virtualAddress - rdata.rawOffset;  // file offset -> RVA
    // Name table first in the layout of the names, then the IAT that points into it.
    std::size_t iat = out.size();
    std::uint32_t slots = 0;
    for (const auto& dll : kImports)
        slots += static_cast<std::uint32_t>(std::size(dll));  // functions + a zero
    w.Fill(4 * slots, 0);
    std::size_t descriptors = out.size();
    w.Fill(20 * (std::size(kImports) + 1), 0);
    std::uint32_t slot = 0;
    for (std::size_t d = 0; d < std::size(kImports); ++d) {
        std::uint32_t dllName = static_cast<std::uint32_t>(out.size()) + base;
        w.TextZ(kImports[d][0]);
        w.Align(2);
        std::uint32_t firstThunk = static_cast<std::uint32_t>(iat) + base + 4 * slot;
        for (std::size_t f = 1; f < std::size(kImports[d]); ++f) {
            w.PutU32(iat + 4 * slot++, static_cast<std::uint32_t>(out.size()) + base);
            w.U16(static_cast<std::uint32_t>(f * 7 + d * 31));  // hint
            w.TextZ(kImports[d][f]);
            w.Align(2);
        }
        ++slot;  // the zero that ends this library's thunks
        std::size_t at = descriptors + 20 * d;
        w.PutU32(at, firstThunk);  // original first thunk
        w.PutU32(at + 12, dllName);
        w.PutU32(at + 16, firstThunk);
    }
    w.Align(16);
    FillUnits(out, end, context, 2, 6, [](Rng& rng, ByteWriter& u, std::uint32_t) {
        if (rng.Chance(1, 6)) {
            u.TextZ(Identifier(rng));
        } else if (rng.Chance(1, 5)) {
            for (std::uint32_t i = rng.Between(2, 10); i > 0; --i) u.U32(rng.Below(1u << rng.Between(4, 20)));
        } else {
            u.TextZ(Sentence(rng, rng.Chance(1, 3) ? Tongue::Polish : Tongue::English));
        }
        u.Align(4);
    });
}

// Resource directory, version information and an icon, then string tables.
void WriteRsrc(const ReleaseContext& context, std::vector<std::uint8_t>& out, const Section& rsrc) {
    ByteWriter w(out);
    std::size_t end = rsrc.rawOffset + rsrc.rawSize;
    // Root directory with three typed entries (icon, string table, version).
    w.U32(0), w.U32(context.TimeStamp()), w.U32(4), w.U16(0), w.U16(3);
    for (std::uint32_t type : {3u, 6u, 16u}) w.U32(type), w.U32(0x80000000u | (0x28 + 0x18 * type));
    w.Align(16);
    // VS_VERSIONINFO with the fixed part and the strings a file dialog shows.
    std::size_t version = out.size();
    w.U16(0), w.U16(0x34), w.U16(0), w.Utf16Z("VS_VERSION_INFO"), w.Align(4);
    std::uint32_t numbers[4] = {};
    std::size_t n = 0;
    for (std::size_t i = 0; i < context.version.size() && n < 4; ++i) {
        if (context.version[i] == '.')
            ++n;
        else
            numbers[n] = numbers[n] * 10 + static_cast<std::uint32_t>(context.version[i] - '0');
    }
    w.U32(0xFEEF04BDu), w.U32(0x00010000u);
    for (int twice = 0; twice < 2; ++twice)
        w.U32(numbers[0] << 16 | numbers[1]), w.U32(numbers[2] << 16 | numbers[3]);
    w.U32(0x3F), w.U32(0), w.U32(0x40004), w.U32(IsLibrary(context.entry) ? 2 : 1), w.U32(0), w.U32(0),
        w.U32(0);
    const std::pair<const char*, std::string> strings[] = {
        {"CompanyName", "Mirvel"},
        {"FileDescription", context.entry.titles[1]},
        {"FileVersion", context.version},
        {"InternalName", context.entry.fileName},
        {"LegalCopyright", "Copyright (C) Mirvel"},
        {"ProductName", "Mirvel"},
        {"ProductVersion", context.version},
    };
    w.U16(0), w.U16(0), w.U16(1), w.Utf16Z("StringFileInfo"), w.Align(4);
    w.U16(0), w.U16(0), w.U16(1), w.Utf16Z("041504E2"), w.Align(4);
    for (const auto& [key, value] : strings) {
        w.U16(static_cast<std::uint32_t>(6 + 2 * (std::string_view(key).size() + value.size() + 2)));
        w.U16(static_cast<std::uint32_t>(value.size() + 1)), w.U16(1);
        w.Utf16Z(key), w.Align(4), w.Utf16Z(value), w.Align(4);
    }
    w.PutU16(version, static_cast<std::uint32_t>(out.size() - version));
    // A 32x32 icon: BITMAPINFOHEADER and smooth 32-bit pixels.
    Rng icon(context.PartSeed(7));
    std::uint32_t hue = icon.Byte();
    w.U32(40), w.U32(32), w.U32(64), w.U16(1), w.U16(32), w.Fill(24, 0);
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            std::uint32_t dx = x > 16 ? x - 16 : 16 - x, dy = y > 16 ? y - 16 : 16 - y;
            bool inside = dx * dx + dy * dy < 196;
            w.U8(inside ? hue : 0xFF), w.U8(inside ? 8 * y : 0xFF), w.U8(inside ? 8 * x : 0xFF),
                w.U8(inside ? 0xFF : 0);
        }
    }
    w.Fill(128, 0);  // AND mask
    // String tables: blocks of 16 counted UTF-16 strings, Polish and English.
    FillUnits(out, end, context, 4, 5, [](Rng& rng, ByteWriter& u, std::uint32_t) {
        Tongue tongue = rng.Chance(1, 2) ? Tongue::Polish : Tongue::English;
        for (int i = 0; i < 16; ++i) {
            if (rng.Chance(1, 4)) {
                u.U16(0);
                continue;
            }
            std::string s = Phrase(rng, tongue, static_cast<int>(rng.Between(1, 8)));
            u.U16(static_cast<std::uint32_t>(s.size()));
            for (char c : s) u.U16(static_cast<std::uint8_t>(c));
        }
        u.Align(4);
    });
}

}  // namespace

void WriteExecutable(const ReleaseContext& context, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    const bool library = IsLibrary(context.entry);
    const std::uint32_t imageBase =
        library ? 0x10000000u + 0x100000u * static_cast<std::uint32_t>(context.entry.index) : 0x00400000u;
    Section sections[kSectionCount];
    const std::uint32_t imageSize = LayOut(static_cast<std::uint32_t>(context.size), sections);
    // The code addresses data where the current release keeps it, so that an older release's code
    // reads like an earlier version of the same code rather than all new.
    Section current[kSectionCount];
    LayOut(static_cast<std::uint32_t>(context.entry.sizes[context.entry.CurrentRelease() - 1]), current);
    const std::uint32_t size = static_cast<std::uint32_t>(context.size);
    const std::uint32_t body = size > kHeadersSize ? size - kHeadersSize : 0;

    // DOS header and stub.
    w.Text("MZ"), w.U16(0x90), w.U16(3), w.U16(0), w.U16(4), w.U16(0), w.U16(0xFFFF), w.U16(0), w.U16(0xB8);
    w.U16(0), w.U16(0), w.U16(0), w.U16(0x40), w.U16(0);
    w.Fill(0x3C - w.Size(), 0), w.U32(0x80);
    static constexpr std::uint8_t kStub[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                             0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    for (std::uint8_t b : kStub) w.U8(b);
    w.Text("This program cannot be run in DOS mode.\r\r\n$");
    w.Fill(0x80 - w.Size(), 0);
    // COFF header.
    w.Text(std::string_view("PE\0\0", 4)), w.U16(0x14C), w.U16(kSectionCount), w.U32(context.TimeStamp());
    w.U32(0), w.U32(0), w.U16(0xE0), w.U16(library ? 0x210E : 0x010F);
    // PE32 optional header.
    w.U16(0x10B), w.U8(6), w.U8(0);
    w.U32(sections[kText].rawSize), w.U32(body - sections[kText].rawSize), w.U32(0);
    w.U32(sections[kText].virtualAddress + 0x40 * (1 + Rng(context.PartSeed(9)).Below(64)));
    w.U32(sections[kText].virtualAddress), w.U32(sections[kRdata].virtualAddress), w.U32(imageBase);
    w.U32(kSectionAlignment), w.U32(kFileAlignment), w.U16(4), w.U16(0);
    w.U16(context.release), w.U16(0), w.U16(4), w.U16(0), w.U32(0), w.U32(imageSize), w.U32(kHeadersSize),
        w.U32(0);
    w.U16(2), w.U16(0), w.U32(0x100000), w.U32(0x1000), w.U32(0x100000), w.U32(0x1000), w.U32(0), w.U32(16);
    for (int d = 0; d < 16; ++d) {
        switch (d) {
            case 1: w.U32(sections[kRdata].virtualAddress + 0xC0), w.U32(0x64); break;
            case 2: w.U32(sections[kRsrc].virtualAddress), w.U32(sections[kRsrc].rawSize); break;
            case 5: w.U32(sections[kReloc].virtualAddress), w.U32(sections[kReloc].rawSize); break;
            case 12: w.U32(sections[kRdata].virtualAddress), w.U32(0xC0); break;
            default: w.U32(0), w.U32(0); break;
        }
    }
    // Section table.
    for (const Section& sec : sections) {
        std::string_view name(sec.name);
        w.Text(name), w.Fill(8 - name.size(), 0);
        w.U32(sec.rawSize + (&sec == &sections[kData] ? 0x2A40 : 0)), w.U32(sec.virtualAddress);
        w.U32(sec.rawSize), w.U32(sec.rawOffset), w.U32(0), w.U32(0), w.U32(0), w.U32(sec.characteristics);
    }
    w.Fill(kHeadersSize - w.Size(), 0);
    if (out.size() >= context.size) return;

    const Section& text = sections[kText];
    FillUnits(out, text.rawOffset + text.rawSize, context, 1, 5,
              [&](Rng& rng, ByteWriter& u, std::uint32_t) { CodeUnit(rng, u, imageBase, current); });
    // The tail of a section past its last unit is zero, as a linker pads it.
    WriteRdata(context, out, sections[kRdata]);
    const Section& data = sections[kData];
    FillUnits(out, data.rawOffset + data.rawSize, context, 3, 4, [&](Rng& rng, ByteWriter& u, std::uint32_t) {
        // Initialised globals: mostly zero, some pointers into the image and small numbers.
        for (std::uint32_t i = rng.Between(4, 40); i > 0; --i) {
            switch (rng.Below(6)) {
                case 0: u.U32(imageBase + current[kRdata].virtualAddress + 4 * rng.Below(0x3000)); break;
                case 1: u.U32(rng.Below(1000)); break;
                default: u.U32(0); break;
            }
        }
        if (rng.Chance(1, 3)) u.Fill(4 * rng.Between(8, 200), 0);
    });
    WriteRsrc(context, out, sections[kRsrc]);
    const Section& reloc = sections[kReloc];
    FillUnits(out, reloc.rawOffset + reloc.rawSize, context, 5, 6,
              [&](Rng& rng, ByteWriter& u, std::uint32_t i) {
                  // One relocation block per 4 KiB page of code: a page RVA, the block size, rising entries.
                  std::uint32_t entries = 2 * rng.Between(4, 60);
                  u.U32(sections[kText].virtualAddress + 0x1000 * i), u.U32(8 + 2 * entries);
                  std::uint32_t at = 0;
                  for (std::uint32_t e = 0; e < entries; ++e) {
                      at += rng.Between(1, 4096 / entries);
                      u.U16(0x3000 | (at & 0xFFF));
                  }
              });
}

}  // namespace patchkit
