// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns the version settings written by CMakeLists.txt
// into the binary VS_VERSIONINFO block that the executable carries.
//
//   versionblock_gen SETTINGS OUTPUT
//
// SETTINGS holds one setting a line:
//   FileVersion 0.9.0.5            ProductVersion 0.0.0.0
//   FileFlagsMask 0x3F  FileFlags 0  FileOS 0x00040004  FileType 1  FileSubtype 0
//   Translation 0x0409 0x04E4
//   String Key=Value               (UTF-8, repeated, kept in this order)

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Node {
    std::u16string Key;
    std::uint16_t Type = 0;        // 1 text, 0 binary
    std::uint16_t ValueLength = 0; // characters for text, bytes for binary
    std::vector<std::uint8_t> Value;
    std::vector<Node> Children;
};

[[noreturn]] void Fail(const std::string &Message)
{
    throw std::runtime_error(Message);
}

std::u16string Utf16(const std::string &Text)
{
    std::u16string Out;
    for (std::size_t I = 0; I < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        const int More = Lead < 0x80           ? 0
                         : (Lead >> 5) == 0x6  ? 1
                         : (Lead >> 4) == 0xE  ? 2
                         : (Lead >> 3) == 0x1E ? 3
                                               : -1;
        if (More < 0 || I + static_cast<std::size_t>(More) >= Text.size())
            Fail("not valid UTF-8: " + Text);
        char32_t C = More == 0 ? Lead : Lead & (0x3F >> More);
        for (int K = 1; K <= More; ++K) {
            const auto Next = static_cast<unsigned char>(Text[I + K]);
            if ((Next & 0xC0) != 0x80)
                Fail("not valid UTF-8: " + Text);
            C = (C << 6) | (Next & 0x3F);
        }
        static const char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        if (C < Smallest[More] || C > 0x10FFFF || (C >= 0xD800 && C < 0xE000))
            Fail("not valid UTF-8: " + Text);
        if (C >= 0x10000) {
            C -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(C));
        }
        I += static_cast<std::size_t>(More) + 1;
    }
    return Out;
}

void Put16(std::vector<std::uint8_t> &Out, std::uint32_t V)
{
    Out.push_back(static_cast<std::uint8_t>(V & 0xFF));
    Out.push_back(static_cast<std::uint8_t>((V >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t> &Out, std::uint32_t V)
{
    Put16(Out, V & 0xFFFF);
    Put16(Out, V >> 16);
}

void PadTo32Bits(std::vector<std::uint8_t> &Out)
{
    while (Out.size() % 4 != 0)
        Out.push_back(0);
}

void PutText(std::vector<std::uint8_t> &Out, const std::u16string &Text)
{
    for (char16_t C : Text)
        Put16(Out, C);
    Put16(Out, 0);
}

// A node's length covers its own bytes and its children, not the padding after its end.
void Encode(const Node &N, std::vector<std::uint8_t> &Out)
{
    const std::size_t Start = Out.size();
    Put16(Out, 0); // patched below
    Put16(Out, N.ValueLength);
    Put16(Out, N.Type);
    PutText(Out, N.Key);
    PadTo32Bits(Out);
    Out.insert(Out.end(), N.Value.begin(), N.Value.end());
    for (const Node &Child : N.Children) {
        PadTo32Bits(Out);
        Encode(Child, Out);
    }
    const std::size_t Length = Out.size() - Start;
    if (Length > 0xFFFF)
        Fail("version block part \"" + std::string(N.Key.begin(), N.Key.end()) + "\" is longer than 65535 bytes");
    Out[Start] = static_cast<std::uint8_t>(Length & 0xFF);
    Out[Start + 1] = static_cast<std::uint8_t>(Length >> 8);
}

Node TextNode(const std::string &Key, const std::string &Value)
{
    Node N;
    N.Key = Utf16(Key);
    N.Type = 1;
    const std::u16string Text = Utf16(Value);
    N.ValueLength = static_cast<std::uint16_t>(Text.size() + 1);
    PutText(N.Value, Text);
    return N;
}

Node Section(const std::string &Key, std::vector<Node> Children)
{
    Node N;
    N.Key = Utf16(Key);
    N.Type = 1;
    N.Children = std::move(Children);
    return N;
}

std::uint32_t Number(const std::string &Text, std::uint32_t Limit)
{
    std::size_t Used = 0;
    unsigned long V = 0;
    try {
        V = std::stoul(Text, &Used, 0);
    } catch (const std::exception &) {
        Used = 0;
    }
    if (Used != Text.size() || Text.empty() || V > Limit)
        Fail("not a number up to " + std::to_string(Limit) + ": \"" + Text + "\"");
    return static_cast<std::uint32_t>(V);
}

// "a.b.c.d" as the high and low 32-bit halves of a version.
std::pair<std::uint32_t, std::uint32_t> Version(const std::string &Text)
{
    std::vector<std::uint32_t> Parts;
    std::stringstream In(Text);
    std::string Part;
    while (std::getline(In, Part, '.'))
        Parts.push_back(Number(Part, 0xFFFF));
    if (Parts.size() != 4)
        Fail("a version needs four numbers: \"" + Text + "\"");
    return {(Parts[0] << 16) | Parts[1], (Parts[2] << 16) | Parts[3]};
}

std::vector<std::uint8_t> Generate(std::istream &Settings)
{
    std::map<std::string, std::string> Fixed;
    std::vector<std::pair<std::string, std::string>> Strings;
    std::string Line;
    while (std::getline(Settings, Line)) {
        if (Line.empty())
            continue;
        const auto Space = Line.find(' ');
        if (Space == std::string::npos)
            Fail("setting without a value: \"" + Line + "\"");
        const std::string Name = Line.substr(0, Space), Value = Line.substr(Space + 1);
        if (Name == "String") {
            const auto Equals = Value.find('=');
            if (Equals == std::string::npos || Equals == 0)
                Fail("String setting needs Key=Value: \"" + Line + "\"");
            Strings.emplace_back(Value.substr(0, Equals), Value.substr(Equals + 1));
        } else if (!Fixed.emplace(Name, Value).second) {
            Fail("setting given twice: " + Name);
        }
    }
    auto Take = [&](const std::string &Name) {
        const auto It = Fixed.find(Name);
        if (It == Fixed.end())
            Fail("missing setting: " + Name);
        std::string V = It->second;
        Fixed.erase(It);
        return V;
    };

    const auto [FileHigh, FileLow] = Version(Take("FileVersion"));
    const auto [ProductHigh, ProductLow] = Version(Take("ProductVersion"));
    const std::uint32_t FlagsMask = Number(Take("FileFlagsMask"), 0xFFFFFFFF);
    const std::uint32_t Flags = Number(Take("FileFlags"), 0xFFFFFFFF);
    const std::uint32_t FileOS = Number(Take("FileOS"), 0xFFFFFFFF);
    const std::uint32_t FileType = Number(Take("FileType"), 0xFFFFFFFF);
    const std::uint32_t FileSubtype = Number(Take("FileSubtype"), 0xFFFFFFFF);
    std::stringstream TranslationIn(Take("Translation"));
    std::string LanguageText, CodePageText, Extra;
    TranslationIn >> LanguageText >> CodePageText;
    if (!TranslationIn || (TranslationIn >> Extra))
        Fail("Translation needs a language and a code page");
    const std::uint32_t Language = Number(LanguageText, 0xFFFF);
    const std::uint32_t CodePage = Number(CodePageText, 0xFFFF);
    if (!Fixed.empty())
        Fail("unknown setting: " + Fixed.begin()->first);

    Node Root;
    Root.Key = u"VS_VERSION_INFO";
    Root.Type = 0;
    // VS_FIXEDFILEINFO; the date stays 0 so that builds are reproducible.
    for (std::uint32_t V : {0xFEEF04BDu, 0x00010000u, FileHigh, FileLow, ProductHigh, ProductLow, FlagsMask, Flags,
                            FileOS, FileType, FileSubtype, 0u, 0u})
        Put32(Root.Value, V);
    Root.ValueLength = static_cast<std::uint16_t>(Root.Value.size());

    char TableName[9];
    std::snprintf(TableName, sizeof TableName, "%04X%04X", unsigned{Language}, unsigned{CodePage});
    std::vector<Node> Table;
    for (const auto &[Key, Value] : Strings)
        Table.push_back(TextNode(Key, Value));
    Root.Children.push_back(Section("StringFileInfo", {Section(TableName, std::move(Table))}));

    Node Translation;
    Translation.Key = u"Translation";
    Translation.Type = 0;
    Put16(Translation.Value, Language);
    Put16(Translation.Value, CodePage);
    Translation.ValueLength = static_cast<std::uint16_t>(Translation.Value.size());
    Root.Children.push_back(Section("VarFileInfo", {Translation}));

    std::vector<std::uint8_t> Block;
    Encode(Root, Block);
    return Block;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " SETTINGS OUTPUT\n";
        return 2;
    }
    try {
        std::ifstream Settings(argv[1], std::ios::binary);
        if (!Settings)
            Fail(std::string("cannot open ") + argv[1]);
        const std::vector<std::uint8_t> Block = Generate(Settings);
        std::ofstream Out(argv[2], std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char *>(Block.data()), static_cast<std::streamsize>(Block.size()));
        Out.close();
        if (!Out) {
            std::remove(argv[2]);
            Fail(std::string("cannot write ") + argv[2]);
        }
    } catch (const std::exception &Error) {
        std::cerr << argv[0] << ": " << Error.what() << "\n";
        return 1;
    }
    return 0;
}
