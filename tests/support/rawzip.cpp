// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rawzip.h"

#include <zlib.h>

#include <stdexcept>

namespace {

void Put16(std::string &Out, uint64_t v)
{
    Out += static_cast<char>(v & 0xFF);
    Out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string &Out, uint64_t v)
{
    Put16(Out, v & 0xFFFF);
    Put16(Out, (v >> 16) & 0xFFFF);
}

void Put64(std::string &Out, uint64_t v)
{
    Put32(Out, v & 0xFFFFFFFFu);
    Put32(Out, v >> 32);
}

constexpr uint16_t MadeByUnix = (3 << 8) | 45;
constexpr uint32_t Max32 = 0xFFFFFFFFu;

} // namespace

std::string RawDeflate(const std::string &Data)
{
    z_stream Z{};
    if (deflateInit2(&Z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string Out(deflateBound(&Z, Data.size()), '\0');
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.data()));
    Z.avail_in = static_cast<uInt>(Data.size());
    Z.next_out = reinterpret_cast<Bytef *>(Out.data());
    Z.avail_out = static_cast<uInt>(Out.size());
    const int Rc = deflate(&Z, Z_FINISH);
    Out.resize(Z.total_out);
    deflateEnd(&Z);
    if (Rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return Out;
}

std::string RawDeflateZeros(uint64_t Size, uint32_t &Crc)
{
    // A full flush empties the packer's history, so every whole piece packs to the same bytes:
    // a piece is packed once and repeated, and its CRC combined, instead of packing gigabytes.
    constexpr uint64_t PieceSize = 1u << 20;
    const std::string Zeros(PieceSize, '\0');
    z_stream Z{};
    if (deflateInit2(&Z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    const auto Pack = [&](uInt Count, int Flush) {
        std::string Packed(deflateBound(&Z, Count) + 64, '\0');
        Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Zeros.data()));
        Z.avail_in = Count;
        Z.next_out = reinterpret_cast<Bytef *>(Packed.data());
        Z.avail_out = static_cast<uInt>(Packed.size());
        const int Rc = deflate(&Z, Flush);
        if (Rc != (Flush == Z_FINISH ? Z_STREAM_END : Z_OK) || Z.avail_in != 0)
            throw std::runtime_error("deflate");
        Packed.resize(Packed.size() - Z.avail_out);
        return Packed;
    };
    const uint64_t Whole = Size / PieceSize;
    const uInt Rest = static_cast<uInt>(Size % PieceSize);
    std::string Out;
    if (Whole > 0) {
        const std::string Piece = Pack(static_cast<uInt>(PieceSize), Z_FULL_FLUSH);
        Out.reserve(Piece.size() * Whole + 64);
        for (uint64_t Counter = 0; Counter < Whole; ++Counter)
            Out += Piece;
    }
    Out += Pack(Rest, Z_FINISH);
    deflateEnd(&Z);
    const uLong PieceCrc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(Zeros.data()), static_cast<uInt>(PieceSize));
    uLong Sum = crc32(0, nullptr, 0);
    for (uint64_t Counter = 0; Counter < Whole; ++Counter)
        Sum = crc32_combine(Sum, PieceCrc, static_cast<z_off_t>(PieceSize));
    Sum = crc32(Sum, reinterpret_cast<const Bytef *>(Zeros.data()), Rest);
    Crc = static_cast<uint32_t>(Sum);
    return Out;
}

std::string RawZip(const std::vector<TRawMember> &Members, bool ForceZip64End)
{
    std::string Out, Central;
    bool AnyZip64 = ForceZip64End || Members.size() > 0xFFFF;
    for (const TRawMember &M : Members) {
        const std::string Packed = M.Deflate ? RawDeflate(M.Data) : M.Data;
        const uint16_t Method = M.Method.value_or(M.Deflate ? 8 : 0);
        const uint32_t Crc = M.Crc.value_or(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef *>(M.Data.data()), static_cast<uInt>(M.Data.size()))));
        const uint64_t Size = M.DeclaredSize.value_or(M.Data.size());
        const uint64_t Offset = Out.size();
        const uint16_t Needed = M.Zip64 ? 45 : 20;
        AnyZip64 = AnyZip64 || M.Zip64;

        Put32(Out, 0x04034b50);
        Put16(Out, Needed);
        Put16(Out, 0); // flags
        Put16(Out, Method);
        Put16(Out, 0);    // time
        Put16(Out, 0x21); // date: 1980-01-01
        Put32(Out, Crc);
        Put32(Out, M.Zip64 ? Max32 : Packed.size());
        Put32(Out, M.Zip64 ? Max32 : Size);
        Put16(Out, M.Name.size());
        Put16(Out, M.Zip64 ? 20 : 0);
        Out += M.Name;
        if (M.Zip64) {
            Put16(Out, 0x0001);
            Put16(Out, 16);
            Put64(Out, Size);
            Put64(Out, Packed.size());
        }
        Out += Packed;

        Put32(Central, 0x02014b50);
        Put16(Central, MadeByUnix);
        Put16(Central, Needed);
        Put16(Central, 0);
        Put16(Central, Method);
        Put16(Central, 0);
        Put16(Central, 0x21);
        Put32(Central, Crc);
        Put32(Central, M.Zip64 ? Max32 : Packed.size());
        Put32(Central, M.Zip64 ? Max32 : Size);
        Put16(Central, M.Name.size());
        Put16(Central, M.Zip64 ? 28 : 0);
        Put16(Central, 0); // comment
        Put16(Central, 0); // disk
        Put16(Central, 0); // internal attributes
        Put32(Central, M.ExternalAttributes);
        Put32(Central, M.Zip64 ? Max32 : Offset);
        Central += M.Name;
        if (M.Zip64) {
            Put16(Central, 0x0001);
            Put16(Central, 24);
            Put64(Central, Size);
            Put64(Central, Packed.size());
            Put64(Central, Offset);
        }
    }
    const uint64_t CentralAt = Out.size();
    Out += Central;
    const uint64_t Count = Members.size();
    if (AnyZip64) {
        const uint64_t RecordAt = Out.size();
        Put32(Out, 0x06064b50);
        Put64(Out, 44); // size of the rest of this record
        Put16(Out, MadeByUnix);
        Put16(Out, 45);
        Put32(Out, 0);
        Put32(Out, 0);
        Put64(Out, Count);
        Put64(Out, Count);
        Put64(Out, Central.size());
        Put64(Out, CentralAt);
        Put32(Out, 0x07064b50);
        Put32(Out, 0);
        Put64(Out, RecordAt);
        Put32(Out, 1);
    }
    Put32(Out, 0x06054b50);
    Put16(Out, 0);
    Put16(Out, 0);
    Put16(Out, AnyZip64 ? 0xFFFF : Count);
    Put16(Out, AnyZip64 ? 0xFFFF : Count);
    Put32(Out, AnyZip64 ? Max32 : Central.size());
    Put32(Out, AnyZip64 ? Max32 : CentralAt);
    Put16(Out, 0);
    return Out;
}
