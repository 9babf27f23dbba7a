// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The version block: the VS_VERSIONINFO structure the executable carries, read into
// TAppDetails.
#include "zel_versioninfo.h"

#include "asciicase.h"
#include "textcodec.h"

#include <cstdio>
#include <optional>

// The linker defines these around the section that the build fills with the
// generated block (see CMakeLists.txt); no other file is ever consulted.
extern "C" const std::uint8_t __start_tendrixer_version[];
// GNU-style linkers define such a __start_/__stop_ pair for a section whose name is a valid C
// identifier, so the section's name and these two must change together. Their addresses are what
// counts: the first byte, and one past the last.
extern "C" const std::uint8_t __stop_tendrixer_version[];

namespace {

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
// VS_FIXEDFILEINFO is 13 double words, 52 bytes.
constexpr std::size_t FixedInfoSize = 13 * 4;
// Three 16-bit words: length, value length and type.
constexpr std::size_t NodeHeaderSize = 6;

std::uint16_t Word(std::span<const std::uint8_t> Data, std::size_t Offset)
{
    // Low byte first, so 34 12 reads as 0x1234. There is no bounds check: the caller must know
    // that Offset + 1 lies within Data.
    return static_cast<std::uint16_t>(Data[Offset] | (Data[Offset + 1] << 8));
}

std::uint32_t DWord(std::span<const std::uint8_t> Data, std::size_t Offset)
{
    return Word(Data, Offset) | (static_cast<std::uint32_t>(Word(Data, Offset + 2)) << 16);
}

std::size_t Align4(std::size_t Offset)
{
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays.
    return (Offset + 3) & ~std::size_t{3};
}

// One wLength/wValueLength/wType/szKey/Value/Children structure.
struct TVersionNode {
    // Counts header, key, value and children, but not the padding before the next sibling.
    std::size_t Length = 0;
    std::uint16_t Type = 0;
    std::u16string Key;
    // Value and Children point into the block that was parsed, so that block must outlive the
    // node. Key is a copy.
    std::span<const std::uint8_t> Value;
    std::span<const std::uint8_t> Children;
};

// Data must start on a 32-bit boundary of the block; its size bounds the node.
std::optional<TVersionNode> ReadNode(std::span<const std::uint8_t> Data)
{
    if (Data.size() < NodeHeaderSize)
        return std::nullopt;
    TVersionNode Node;
    Node.Length = Word(Data, 0);
    const std::uint16_t ValueLength = Word(Data, 2);
    Node.Type = Word(Data, 4);
    // The lower bound also keeps ReadChildren moving: a length of 0 would leave it on the same
    // node forever.
    if (Node.Length < NodeHeaderSize || Node.Length > Data.size())
        return std::nullopt;
    // From here on, reads are checked against the node's own length, so a bad key or value cannot
    // reach into the next sibling.
    const auto Whole = Data.first(Node.Length);

    std::size_t Pos = NodeHeaderSize;
    for (;;) {
        if (Pos + 2 > Whole.size())
            return std::nullopt; // key runs past the node
        const char16_t C = Word(Whole, Pos);
        Pos += 2;
        if (C == 0)
            break;
        Node.Key.push_back(C);
    }
    // Pos counts from the node's start, which is why the node itself must be aligned. For
    // "VS_VERSION_INFO" the key ends at 6 + 32 = 38 and the value starts at 40.
    Pos = Align4(Pos);

    // Text values count characters, binary ones bytes.
    const std::size_t ValueBytes = Node.Type == 1 ? std::size_t{ValueLength} * 2 : ValueLength;
    if (ValueBytes > 0) {
        if (Pos + ValueBytes > Whole.size())
            return std::nullopt;
        Node.Value = Whole.subspan(Pos, ValueBytes);
        Pos = Align4(Pos + ValueBytes);
    }
    // Rounding up can carry Pos past the end when the last padding is not counted in the length;
    // Children then stays empty.
    if (Pos < Whole.size())
        Node.Children = Whole.subspan(Pos);
    return Node;
}

// All children, or nothing when any of them is damaged.
std::optional<std::vector<TVersionNode>> ReadChildren(std::span<const std::uint8_t> Region)
{
    std::vector<TVersionNode> Children;
    std::size_t Offset = 0;
    while (Offset < Region.size()) {
        auto Child = ReadNode(Region.subspan(Offset));
        if (!Child)
            return std::nullopt;
        // The next child starts at the next multiple of 4. After the last one Offset may pass the
        // end of Region, which just ends the loop. Fewer than 6 bytes left over count as a damaged
        // child.
        Offset = Align4(Offset + Child->Length);
        Children.push_back(std::move(*Child));
    }
    return Children;
}

// UTF-16LE up to the first NUL.
std::string Utf16ValueToUtf8(std::span<const std::uint8_t> Value)
{
    return Utf16ToUtf8(std::string_view(reinterpret_cast<const char *>(Value.data()), Value.size()), false, true);
}

std::u16string TranslationTableName(std::uint16_t Language, std::uint16_t CodePage)
{
    // Eight hex digits and the NUL: language 0x0409 with code page 0x04B0 gives "040904B0". The
    // NUL is not copied into the result.
    char Text[9];
    std::snprintf(Text, sizeof Text, "%04X%04X", unsigned{Language}, unsigned{CodePage});
    return std::u16string(Text, Text + 8);
}

struct TVersionTexts {
    std::string ProductName, LegalCopyright, LegalTrademarks, Comments, CompanyName, FileDescription, ProductVersion;
};

// The string table named by the translation list, else the first one.
std::optional<TVersionTexts> ReadVersionTexts(const TVersionNode &Root)
{
    const auto Sections = ReadChildren(Root.Children);
    if (!Sections)
        return std::nullopt;

    // Points into Sections, and Table further down points into Tables, so both vectors must stay
    // alive and unchanged while these are in use.
    const TVersionNode *StringFileInfo = nullptr;
    std::optional<std::u16string> Wanted;
    for (const auto &Section : *Sections) {
        if (Section.Key == u"StringFileInfo" && !StringFileInfo) {
            StringFileInfo = &Section;
        } else if (Section.Key == u"VarFileInfo" && !Wanted) {
            // The two sections may come in either order, so the wanted table is just noted here
            // and looked up after the loop. A damaged VarFileInfo gives up all the texts, even if
            // the string tables are intact.
            const auto Vars = ReadChildren(Section.Children);
            if (!Vars)
                return std::nullopt;
            for (const auto &Var : *Vars) {
                if (Var.Key == u"Translation") {
                    // Just the first language and code page pair of the first Translation entry is
                    // used.
                    if (Var.Value.size() >= 4)
                        Wanted = TranslationTableName(Word(Var.Value, 0), Word(Var.Value, 2));
                    break;
                }
            }
        }
    }
    if (!StringFileInfo)
        return std::nullopt;

    const auto Tables = ReadChildren(StringFileInfo->Children);
    if (!Tables || Tables->empty())
        return std::nullopt;
    // Stays the choice if there is no translation entry or no table bears its name.
    const TVersionNode *Table = &Tables->front();
    if (Wanted) {
        for (const auto &Candidate : *Tables) {
            // Table names are hex digits, which may be written in either case: "040904b0" matches
            // "040904B0".
            if (EqualsIgnoringAsciiCase(Candidate.Key, *Wanted)) {
                Table = &Candidate;
                break;
            }
        }
    }

    const auto Strings = ReadChildren(Table->Children);
    if (!Strings)
        return std::nullopt;
    // The first entry with the key wins; a key that is absent gives an empty text, not a failure.
    auto Lookup = [&](std::u16string_view Key) {
        for (const auto &S : *Strings)
            if (S.Key == Key)
                return Utf16ValueToUtf8(S.Value);
        return std::string();
    };
    TVersionTexts Texts;
    Texts.ProductName = Lookup(u"ProductName");
    Texts.LegalCopyright = Lookup(u"LegalCopyright");
    Texts.LegalTrademarks = Lookup(u"LegalTrademarks");
    Texts.Comments = Lookup(u"Comments");
    Texts.CompanyName = Lookup(u"CompanyName");
    Texts.FileDescription = Lookup(u"FileDescription");
    Texts.ProductVersion = Lookup(u"ProductVersion");
    return Texts;
}

} // namespace

std::span<const std::uint8_t> GetImageVersionBlock()
{
    // A view of the loaded image itself: nothing is copied, and it stays valid as long as the
    // image is loaded.
    return {__start_tendrixer_version, __stop_tendrixer_version};
}

TAppDetails ParseAppDetails(std::span<const std::uint8_t> Block)
{
    TAppDetails Details;
    // Set before any parsing, so these two are filled even when the block cannot be read.
    Details.TargetCPU = "x86_64";
    Details.TargetBits = 64;

    const auto Root = ReadNode(Block);
    if (!Root || Root->Key != u"VS_VERSION_INFO")
        return Details;

    // The size test must come first, since DWord does not check its offsets. Each double word
    // holds two numbers, the higher half first: 0x00010002 and 0x00030004 give 1, 2, 3, 4. Without
    // a valid fixed part the numbers keep their defaults, and the texts are still tried.
    if (Root->Value.size() >= FixedInfoSize && DWord(Root->Value, 0) == FixedInfoSignature) {
        const std::uint32_t High = DWord(Root->Value, 8);
        const std::uint32_t Low = DWord(Root->Value, 12);
        Details.Major = static_cast<std::uint16_t>(High >> 16);
        Details.Minor = static_cast<std::uint16_t>(High & 0xFFFF);
        Details.Revision = static_cast<std::uint16_t>(Low >> 16);
        Details.Build = static_cast<std::uint16_t>(Low & 0xFFFF);
    }

    // A string table that cannot be read leaves all seven texts empty; the
    // caller is deliberately not told (the title then shows "No Productname ").
    if (auto Texts = ReadVersionTexts(*Root)) {
        Details.ProductName = std::move(Texts->ProductName);
        Details.LegalCopyright = std::move(Texts->LegalCopyright);
        Details.LegalTrademarks = std::move(Texts->LegalTrademarks);
        Details.Comments = std::move(Texts->Comments);
        Details.CompanyName = std::move(Texts->CompanyName);
        Details.FileDescription = std::move(Texts->FileDescription);
        Details.ProductVersion = std::move(Texts->ProductVersion);
    }
    return Details;
}

TAppDetails GetAppDetails()
{
    return ParseAppDetails(GetImageVersionBlock());
}
