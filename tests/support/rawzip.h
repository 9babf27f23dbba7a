// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ZIP archives written byte by byte, so that tests can build what no ZIP library would write:
// lying headers, duplicate names, link entries, unknown methods, ZIP64 records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRawMember {
    std::string Name;
    std::string Data;                     // what the member unpacks to
    bool Deflate = false;                 // raw deflate, else stored
    std::optional<uint16_t> Method;       // method field as written; the data stays as packed
    std::optional<uint32_t> Crc;          // CRC field as written
    std::optional<uint64_t> DeclaredSize; // uncompressed size field as written
    uint32_t ExternalAttributes = 0100644u << 16;
    bool Zip64 = false; // sizes and offset in ZIP64 extra fields
};

// A member named Name that unpacks to Data, deflated or stored, its headers telling the truth.
inline TRawMember RawMember(std::string Name, std::string Data, bool Deflate = true)
{
    TRawMember Made;
    Made.Name = std::move(Name);
    Made.Data = std::move(Data);
    Made.Deflate = Deflate;
    return Made;
}

// Unix mode bits for ExternalAttributes.
inline uint32_t UnixAttributes(uint32_t Mode)
{
    return Mode << 16;
}

// The whole archive. ZIP64 end records are written when any member is Zip64, when there are
// more than 65,535 members, or when ForceZip64End is set.
std::string RawZip(const std::vector<TRawMember> &Members, bool ForceZip64End = false);

// Raw deflate of Data (no zlib header), as stored in a ZIP member.
std::string RawDeflate(const std::string &Data);
// Raw deflate of Size zero bytes, packed a piece at a time so that a bomb of gigabytes costs a
// test little memory; Crc gets the CRC-32 of the unpacked bytes.
std::string RawDeflateZeros(uint64_t Size, uint32_t &Crc);
