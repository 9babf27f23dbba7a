// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the starting corpus of each fuzz target: small, valid inputs that reach the main paths,
// so that fuzzing starts from real archives and description files rather than from nothing.
// Usage: fuzz_seeds OUTPUT_FOLDER (gets markers/, textreader/, archive/ and cover/).
#include "rawpng.h"
#include "rawzip.h"
#include "ziptestutil.h"

#include <zip.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds sample inputs in memory and writes them as numbered files, one folder per fuzz target.
// The two description texts here are the shared payload: main passes them through the helpers,
// which change line breaks, encode as UTF-16 or wrap them in an archive, and hands each finished
// list to Write. The libzip archives go through a scratch folder that must exist before them and
// is removed after them. A helper that fails throws, which main turns into exit status 1.
const std::string V2 = R"({"_version":"2.0.0","_songName":"Title","_songSubName":"","_songAuthorName":"Artist",)"
                       R"("_levelAuthorName":"Mapper","_difficultyBeatmapSets":[{"_beatmapCharacteristicName":)"
                       R"("Standard","_difficultyBeatmaps":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]}]})";
const std::string V4 = "{\n  \"version\": \"4.0.1\",\n  \"song\": {\n    \"title\": \"Title\",\n"
                       "    \"author\": \"Artist\"\n  },\n  \"difficultyBeatmaps\": [\n    {\n"
                       "      \"difficulty\": \"Hard\",\n      \"beatmapAuthors\": {\n        \"mappers\": [\n"
                       "          \"Mapper\"\n        ]\n      }\n    }\n  ]\n}\n";

// Appends Break and two spaces after each comma and opening bracket without tracking quotes, which
// is right only while no string value holds one of these, as in V2. With a LF, {"a":1,"b":2}
// becomes three lines: {, then "a":1, and then "b":2}.
std::string Pretty(const std::string &Json, const std::string &Break)
{
    std::string Out;
    for (const char c : Json) {
        Out += c;
        if (c == ',' || c == '{' || c == '[')
            Out += Break + "  ";
    }
    return Out;
}

// Puts a byte-order mark first and pairs each byte with a zero byte, which is right for ASCII
// only: 'A' becomes 41 00 in little-endian order and 00 41 in big-endian.
std::string Utf16(const std::string &Ascii, bool BigEndian)
{
    std::string Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : Ascii) {
        Out += BigEndian ? '\0' : c;
        Out += BigEndian ? c : '\0';
    }
    return Out;
}

// Marker input as the target decodes it: the searched-for text (ending at an unescaped
// backslash and one more byte), the text, then from the end: occurrence, range choice, case.
std::string MarkerInput(const std::string &Sub, const std::string &Src, int Occurance, bool IgnorCase)
{
    std::string Out;
    // A single backslash would end the searched-for text early, so each one is doubled; the
    // unpaired one added after the loop is then the terminator.
    for (const char c : Sub)
        Out += (c == '\\') ? std::string("\\\\") : std::string(1, c);
    Out += "\\ ";
    Out += Src;
    // The offset cancels the range's lower bound: 2 is stored as 4, and -2 + 4 is read as 2.
    // Occurance must stay within -2 to 12, or it is read as another number.
    Out += static_cast<char>(Occurance + 2); // ConsumeIntegralInRange(-2, 12) takes one byte
    Out += '\0';                             // small occurrence numbers
    Out += IgnorCase ? '\1' : '\0';
    return Out;
}

std::string LibzipArchive(const fs::path &Scratch, zip_int32_t Method, zip_uint16_t Encryption)
{
    const std::string Path = (Scratch / "libzip.zip").string();
    int Err = 0;
    zip_t *Za = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
    if (!Za)
        throw std::runtime_error("zip_open");
    // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close, so the
    // text must live until then; V2 does, being static.
    zip_source_t *Src = zip_source_buffer(Za, V2.data(), V2.size(), 0);
    const zip_int64_t Index = zip_file_add(Za, "Info.dat", Src, 0);
    // The conditions run in order and stop at the first failure, so a negative index is never
    // used. zip_close belongs to the chain because it does the compressing and writing; when it
    // fails the archive stays open, so Za can still be asked for the message.
    if (Index < 0 || zip_set_file_compression(Za, static_cast<zip_uint64_t>(Index), Method, 0) != 0 ||
        (Encryption != ZIP_EM_NONE &&
         zip_file_set_encryption(Za, static_cast<zip_uint64_t>(Index), Encryption, "secret") != 0) ||
        zip_close(Za) != 0)
        throw std::runtime_error(std::string("libzip: ") + zip_strerror(Za));
    const std::string Bytes = ReadWholeFile(Path);
    fs::remove(Path);
    return Bytes;
}

void Write(const fs::path &Folder, const std::vector<std::string> &Inputs)
{
    fs::create_directories(Folder);
    for (size_t i = 0; i < Inputs.size(); ++i)
        WriteWholeFile((Folder / ("seed-" + std::to_string(i))).string(), Inputs[i]);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path Out = argv[1];
    try {
        // Clears what an earlier run left, whose higher-numbered seeds could otherwise stay. This
        // deletes the given folder with its whole content; a missing one is no error.
        fs::remove_all(Out);
        Write(Out / "markers", {
                                   MarkerInput("\"", R"(  "_songName": "Title")", 2, false),
                                   MarkerInput("aa", "aaaa", 2, false),
                                   MarkerInput("Ab", "xabyABzab", 2, true),
                                   MarkerInput("--", "a--b--c--d--", 1, false),
                                   MarkerInput("\\", "a\\b\\c", 1, false),
                               });
        Write(Out / "textreader", {
                                      V2,
                                      Pretty(V2, "\r\n"),
                                      Pretty(V2, "\r"),
                                      "\xEF\xBB\xBF" + Pretty(V2, "\n"),
                                      Utf16(Pretty(V2, "\r\n"), false),
                                      Utf16(V2, true),
                                      V4,
                                      "",
                                  });

        TRawMember Zip64 = RawMember("info.dat", V2, true);
        Zip64.Zip64 = true;
        TRawMember Link = RawMember("info.dat", "../elsewhere", false);
        // 0120777 in octal is the symbolic-link type 0120000 with permissions 0777, so the
        // member's content stands for the link's target.
        Link.ExternalAttributes = UnixAttributes(0120777);
        TRawMember Lzma = RawMember("info.dat", V2, true);
        Lzma.Method = 14;
        const fs::path Scratch = Out / "scratch";
        fs::create_directories(Scratch);
        Write(Out / "archive",
              {
                  RawZip({RawMember("info.dat", V2, false)}),
                  RawZip({RawMember("cover.jpg", "jpeg", false), RawMember("Info.dat", V2, true)}),
                  RawZip({RawMember("sub/", "", false), RawMember("sub/info.dat", V2, true)}),
                  RawZip({Zip64}),
                  RawZip({RawMember("info.dat", V4, true), RawMember("info.dat", V2, false)}),
                  RawZip({Link, RawMember("INFO.DAT", V2, false)}),
                  RawZip({Lzma}),
                  // Members an install refuses or leaves out, beside a song's own.
                  RawZip({RawMember("info.dat", V2, false), RawMember("__MACOSX/._info.dat", "x", false),
                          RawMember(".DS_Store", "", false), RawMember("./", "", false),
                          RawMember("sub\\..\\..\\up.dat", "x", false)}),
                  RawZip({RawMember("info.dat", V2, false), RawMember("C:\\song.egg", "x", false)}),
                  LibzipArchive(Scratch, ZIP_CM_DEFLATE, ZIP_EM_NONE),
                  LibzipArchive(Scratch, ZIP_CM_BZIP2, ZIP_EM_NONE),
                  LibzipArchive(Scratch, ZIP_CM_STORE, ZIP_EM_AES_256),
              });
        fs::remove_all(Scratch);
        // Covers: the first byte picks the side to decode to.
        const unsigned char Gif[] = {'G',  'I', 'F', '8', '9', 'a',  1, 0, 1, 0,   0x80, 0, 0,   0xFF, 0xFF,
                                     0xFF, 0,   0,   0,   '!', 0xF9, 4, 1, 0, 0,   0,    0, ',', 0,    0,
                                     0,    0,   1,   0,   1,   0,    0, 2, 2, 'D', 1,    0, ';'};
        // By the cover target's rule an odd first byte means side 256 and an even one 8 plus the
        // byte modulo 64: 0x01 gives 256, 0x10 gives 24 and 0x20 gives 40. The GIF is passed with
        // its size because it holds zero bytes.
        Write(Out / "cover",
              {"\x01" + RawPng(16, 16, true), "\x10" + RawPng(300, 200, false), "\x01" + RawPng(20000, 20000, false),
               "\x20" + std::string(reinterpret_cast<const char *>(Gif), sizeof Gif)});
    } catch (const std::exception &e) {
        std::cerr << "fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
