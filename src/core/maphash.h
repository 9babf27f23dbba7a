// Telling a map downloaded twice from two maps that share a name: the map hash that map sites
// and mod managers identify a map by. No Qt.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SHA-1 over info.dat's bytes, then over the bytes of each file it names, in the order named.
using TMapHash = std::array<unsigned char, 20>;

// The members whose bytes follow info.dat's into the map hash, in that order. Older files: each
// difficulty's "_beatmapFilename", set by set. Version-4 files: the audio's "audioDataFilename",
// then each difficulty's "beatmapDataFilename" and "lightshowDataFilename". A name listed twice
// is hashed twice, as map sites do. nullopt when the text is no JSON object, a list has the
// wrong shape, or a difficulty names no beatmap file: such a map cannot be told by its hash.
std::optional<std::vector<std::string>> MapHashMembers(std::string_view InfoBytes);

// The map hash of a song archive as it lies on the disk; nullopt when info.dat or any file it
// names is missing, damaged or outside the archive's top level.
std::optional<TMapHash> ComputeMapHash(const std::string &ArchivePath);

// Forty lowercase hex digits, as map sites write it.
std::string MapHashText(const TMapHash &Hash);
