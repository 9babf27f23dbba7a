// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "realcorpus.h"
#include "realcorpus_cases.h"
#include "songarchive.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// The folder named as the case's own among those given, if it is.
std::optional<fs::path> FolderOf(const TCorpusCase &Case)
{
    for (const fs::path &Folder : RealCorpusFolders())
        if (Folder.filename() == Case.Folder || Folder.parent_path().filename() == Case.Folder)
            return Folder;
    return std::nullopt;
}

// What every proposed name must be, whatever its values: no character that Windows refuses or
// that controls, no stem ending in a space or a dot, no more bytes than the usual folder takes.
void ExpectNameWorksEverywhere(const std::string &Name)
{
    EXPECT_LE(Name.size(), MaxFileNameBytes) << Name;
    EXPECT_EQ(Name.find_first_of("\\/:*?\"<>|\x7F"), std::string::npos) << Name;
    for (const char c : Name)
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << Name;
    const std::string Stem = Name.substr(0, Name.rfind('.'));
    EXPECT_FALSE(Stem.ends_with(' ') || Stem.ends_with('.')) << Name;
}

class RealCorpus : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(RealCorpus, ArchiveGivesTheValuesOfItsText)
{
    const std::optional<fs::path> Folder = FolderOf(GetParam());
    if (!Folder)
        GTEST_SKIP() << RealCorpusVariable << " does not name a folder " << GetParam().Folder;
    const fs::path Source = *Folder / GetParam().File;
    ASSERT_TRUE(fs::is_regular_file(Source)) << Source << " is missing";

    TTestDir Files, Temp;
    TScopedEnv EnvTemp("TEMP", Temp.Path().c_str());
    // Most real archives name the member with a capital I.
    const std::string Zip = Files.File("song.zip");
    WriteZip(Zip, {{"Info.dat", ReadWholeFile(Source.string())}});

    // The archive holds the description alone, so every file it names is missing: the values are
    // what this compares.
    const std::optional<TSongInfo> Info = ValuesOnly(ReadSongArchive(Zip));
    ASSERT_EQ(Info, std::optional<TSongInfo>(GetParam().Expected));
    const std::string Name = ComposeNewFilename(Info->SongAuthor, Info->SongName, Info->Levels, "3f9a1c.zip");
    EXPECT_EQ(Name, GetParam().ProposedName);
    ExpectNameWorksEverywhere(Name);
}

INSTANTIATE_TEST_SUITE_P(Files, RealCorpus, ::testing::ValuesIn(CorpusCases()),
                         [](const ::testing::TestParamInfo<TCorpusCase> &Info) {
                             std::string Folder = Info.param.Folder;
                             std::erase(Folder, '-');
                             return Folder + "_" + Info.param.File.substr(0, Info.param.File.find('-'));
                         });

// A file added to a folder without expected values would otherwise go unchecked.
TEST(RealCorpusFolder, HoldsExactlyTheListedFiles)
{
    const std::vector<fs::path> Folders = RealCorpusFolders();
    if (Folders.empty())
        GTEST_SKIP() << RealCorpusVariable << " does not name a folder";
    for (const fs::path &Folder : Folders) {
        const std::string Name = (Folder.filename().empty() ? Folder.parent_path() : Folder).filename().string();
        std::set<std::string> Present, Listed;
        for (const fs::directory_entry &Entry : fs::directory_iterator(Folder))
            if (Entry.path().extension() == ".dat")
                Present.insert(Entry.path().filename().string());
        for (const TCorpusCase &Case : CorpusCases())
            if (Case.Folder == Name)
                Listed.insert(Case.File);
        EXPECT_EQ(Present, Listed) << Folder;
    }
}

} // namespace
