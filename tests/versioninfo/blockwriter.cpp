// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "blockwriter.h"

#include "expected_settings.h"

#include <stdexcept>

namespace {

class TWriter {
public:
    std::vector<std::uint8_t> Bytes;

    void U16(std::uint32_t V)
    {
        Bytes.push_back(static_cast<std::uint8_t>(V));
        Bytes.push_back(static_cast<std::uint8_t>(V >> 8));
    }
    void U32(std::uint32_t V)
    {
        U16(V & 0xFFFF);
        U16(V >> 16);
    }
    void Text(const std::u16string &S)
    {
        for (char16_t C : S)
            U16(C);
        U16(0);
    }
    void Align()
    {
        while (Bytes.size() % 4)
            Bytes.push_back(0);
    }
    // Writes header and key; the length is filled in by Close.
    std::size_t Open(std::uint16_t ValueLength, std::uint16_t Type, const std::u16string &Key)
    {
        Align();
        const std::size_t At = Bytes.size();
        U16(0);
        U16(ValueLength);
        U16(Type);
        Text(Key);
        Align();
        return At;
    }
    void Close(std::size_t At)
    {
        const std::size_t Length = Bytes.size() - At;
        if (Length > 0xFFFF)
            throw std::length_error("node too long");
        Bytes[At] = static_cast<std::uint8_t>(Length);
        Bytes[At + 1] = static_cast<std::uint8_t>(Length >> 8);
    }
};

} // namespace

std::vector<std::uint8_t> EncodeBlock(const TBlockLayout &Layout)
{
    TWriter W;
    const auto Root = W.Open(13 * 4, 0, u"VS_VERSION_INFO");
    for (std::uint32_t V : Layout.Fixed)
        W.U32(V);
    if (!Layout.Tables.empty()) {
        const auto StringFileInfo = W.Open(0, 1, u"StringFileInfo");
        for (const auto &Table : Layout.Tables) {
            const auto T = W.Open(0, 1, Table.Name);
            for (const auto &S : Table.Strings) {
                const auto N = W.Open(static_cast<std::uint16_t>(S.Value.size() + 1), 1, S.Key);
                W.Text(S.Value);
                W.Close(N);
            }
            W.Close(T);
        }
        W.Close(StringFileInfo);
    }
    if (Layout.HasVarFileInfo) {
        const auto VarFileInfo = W.Open(0, 1, u"VarFileInfo");
        const auto Var = W.Open(static_cast<std::uint16_t>(Layout.Translations.size() * 4), 0, u"Translation");
        for (const auto &[Language, CodePage] : Layout.Translations) {
            W.U16(Language);
            W.U16(CodePage);
        }
        W.Close(Var);
        W.Close(VarFileInfo);
    }
    W.Close(Root);
    return W.Bytes;
}

std::u16string ToUtf16(const std::string &Utf8)
{
    std::u16string Out;
    for (std::size_t I = 0; I < Utf8.size();) {
        const auto B = static_cast<unsigned char>(Utf8[I]);
        const int Extra = B < 0x80 ? 0 : B < 0xE0 ? 1 : B < 0xF0 ? 2 : 3;
        char32_t C = Extra == 0 ? B : B & (0xFF >> (Extra + 2));
        for (int K = 1; K <= Extra; ++K)
            C = (C << 6) | (static_cast<unsigned char>(Utf8.at(I + K)) & 0x3F);
        I += Extra + 1;
        if (C >= 0x10000) {
            Out.push_back(static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(C));
        }
    }
    return Out;
}

TBlockLayout BuildBlockLayout()
{
    const std::u16string Comments = u"Filerenamer for downloaded Beatsaber Song for the Quest version of Beatsaber";
    const auto &V = ExpectedVersion;
    const std::u16string VersionText = ToUtf16(std::to_string(V[0]) + "." + std::to_string(V[1]) + "." +
                                               std::to_string(V[2]) + "." + std::to_string(V[3]));
    TBlockLayout L;
    const std::uint32_t Fixed[13] =
        {0xFEEF04BD, 0x00010000, (V[0] << 16) | V[1], (V[2] << 16) | V[3], 0, 0, 0x3F, 0, 0x00040004, 1, 0, 0, 0};
    std::copy(std::begin(Fixed), std::end(Fixed), L.Fixed);
    L.Tables.push_back({u"040904E4",
                        {
                            {u"Comments", Comments},
                            {u"CompanyName", ToUtf16(ExpectedCompanyName)},
                            {u"FileDescription", Comments},
                            {u"InternalName", u"Tendrixer"},
                            {u"LegalCopyright", ToUtf16(ExpectedLegalCopyright)},
                            {u"LegalTrademarks", ToUtf16(ExpectedLegalTrademarks)},
                            {u"OriginalFilename", u"Tendrixer"},
                            {u"ProductName", u"Tendrixer"},
                            {u"FileVersion", VersionText},
                            {u"ProductVersion", u""},
                        }});
    L.Translations = {{0x0409, 0x04E4}};
    return L;
}

long FindNodeWithKey(const std::vector<std::uint8_t> &Block, const std::u16string &Key)
{
    std::vector<std::uint8_t> Pattern;
    for (char16_t C : Key) {
        Pattern.push_back(static_cast<std::uint8_t>(C));
        Pattern.push_back(static_cast<std::uint8_t>(C >> 8));
    }
    Pattern.push_back(0);
    Pattern.push_back(0);
    // Keys sit right after a node's 6-byte header, which starts on a 32-bit boundary.
    for (std::size_t At = 0; At + 6 + Pattern.size() <= Block.size(); At += 4)
        if (std::equal(Pattern.begin(), Pattern.end(), Block.begin() + static_cast<long>(At) + 6))
            return static_cast<long>(At);
    return -1;
}
