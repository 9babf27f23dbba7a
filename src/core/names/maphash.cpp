// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "maphash.h"

#include "jsonwalk.h"
#include "songarchive.h"
#include "songfolder.h"
#include "songinfo.h"
#include "textcodec.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>

namespace {

struct TNamedFiles {
    std::vector<std::string> Old;   // "_beatmapFilename" in set order
    std::vector<std::string> New;   // per difficulty: beatmap, then lightshow when named
    std::vector<std::string> Audio; // "audioDataFilename", when named
};

bool ReadOldSets(TJsonWalker &Json, TNamedFiles &Files)
{
    Files.Old.clear();
    return Json.Array([&] {
        return ReadMembers(Json, [&](const std::string &Key, bool &Read) {
            if (Key != "_difficultyBeatmaps")
                return Pass(Read);
            return Json.Array([&] {
                std::optional<std::string> Beatmap;
                const bool Ok = ReadMembers(Json, [&](const std::string &Field, bool &FieldRead) {
                    if (Field != "_beatmapFilename")
                        return Pass(FieldRead);
                    std::string Name;
                    if (!Json.String(Name))
                        return false;
                    Beatmap = std::move(Name); // a repeated key: the last one counts
                    return true;
                });
                // The game passes over a difficulty that names no file.
                if (Beatmap && !Beatmap->empty())
                    Files.Old.push_back(std::move(*Beatmap));
                return Ok;
            });
        });
    });
}

bool ReadNewDifficulties(TJsonWalker &Json, TNamedFiles &Files)
{
    Files.New.clear();
    return Json.Array([&] {
        std::optional<std::string> Beatmap, Lightshow;
        const bool Ok = ReadMembers(Json, [&](const std::string &Field, bool &Read) {
            std::optional<std::string> *Into = Field == "beatmapDataFilename"     ? &Beatmap
                                               : Field == "lightshowDataFilename" ? &Lightshow
                                                                                  : nullptr;
            if (!Into)
                return Pass(Read);
            std::string Name;
            if (!Json.String(Name))
                return false;
            *Into = std::move(Name);
            return true;
        });
        if (!Ok)
            return false;
        for (std::optional<std::string> *Named : {&Beatmap, &Lightshow})
            if (*Named && !(*Named)->empty())
                Files.New.push_back(std::move(**Named));
        return true;
    });
}

bool ReadAudio(TJsonWalker &Json, TNamedFiles &Files)
{
    Files.Audio.clear();
    return ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key != "audioDataFilename")
            return Pass(Read);
        std::string Name;
        if (!Json.String(Name))
            return false;
        if (Name.empty())
            Files.Audio.clear();
        else
            Files.Audio.assign(1, std::move(Name));
        return true;
    });
}

class TSha1 {
public:
    TSha1() : Ctx_(EVP_MD_CTX_new()) { Ok_ = Ctx_ && EVP_DigestInit_ex(Ctx_.get(), EVP_sha1(), nullptr) == 1; }
    void Add(std::string_view Bytes)
    {
        if (Ok_ && !Bytes.empty())
            Ok_ = EVP_DigestUpdate(Ctx_.get(), Bytes.data(), Bytes.size()) == 1;
    }
    std::optional<TMapHash> Finish()
    {
        TMapHash Hash{};
        unsigned Length = 0;
        if (!Ok_ || EVP_DigestFinal_ex(Ctx_.get(), Hash.data(), &Length) != 1 || Length != Hash.size())
            return std::nullopt;
        return Hash;
    }

private:
    struct TFree {
        void operator()(EVP_MD_CTX *Ctx) const { EVP_MD_CTX_free(Ctx); }
    };
    std::unique_ptr<EVP_MD_CTX, TFree> Ctx_;
    bool Ok_ = false;
};

} // namespace

std::optional<std::vector<std::string>> MapHashMembers(std::string_view InfoBytes)
{
    std::string Decoded;
    TJsonWalker Json(TextWithoutBom(InfoBytes, Decoded));
    TNamedFiles Files;
    std::string TopLevelVersion;
    const bool Ok = ReadMembers(Json, [&](const std::string &Key, bool &Read) {
        if (Key == "version") {
            TopLevelVersion.clear(); // the last one counts, and one that is no string says nothing
            return Json.AtString() ? Json.String(TopLevelVersion) : Pass(Read);
        }
        if (Key == "_difficultyBeatmapSets")
            return ReadOldSets(Json, Files);
        if (Key == "difficultyBeatmaps")
            return ReadNewDifficulties(Json, Files);
        if (Key == "audio")
            return ReadAudio(Json, Files);
        return Pass(Read);
    });
    if (!Ok)
        return std::nullopt;
    if (!IsVersion4(TopLevelVersion))
        return Files.Old;
    std::vector<std::string> Names = Files.Audio;
    Names.insert(Names.end(), Files.New.begin(), Files.New.end());
    return Names;
}

std::optional<TMapHash> ComputeMapHash(const std::string &ArchivePath)
{
    TSha1 Sha1;
    // The game hashes the description's text as UTF-8 without a byte-order mark, however the
    // file was saved.
    const auto NamesFor = [&](std::string_view Info) {
        std::string Decoded;
        Sha1.Add(TextWithoutBom(Info, Decoded));
        return MapHashMembers(Info);
    };
    const auto Add = [&](std::string_view Bytes) { Sha1.Add(Bytes); };
    struct stat St {};
    const bool Folder = ::stat(ArchivePath.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    if (!(Folder ? ReadFolderInfoAndNamedFiles(ArchivePath, NamesFor, Add)
                 : ReadInfoAndNamedMembers(ArchivePath, NamesFor, Add)))
        return std::nullopt;
    return Sha1.Finish();
}

std::string MapHashText(const TMapHash &Hash)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const unsigned char Byte : Hash) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}
