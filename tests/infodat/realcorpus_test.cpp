#include "songarchive.h"
#include "songinfo_print.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Real description files from public map repositories are not part of this project; a run
// that should check them names their folder here.
constexpr const char *CorpusVariable = "TENDRIXER_REAL_CORPUS";

std::optional<fs::path> CorpusFolder()
{
    const char *Value = std::getenv(CorpusVariable);
    if (!Value || !*Value)
        return std::nullopt;
    std::error_code Ec;
    if (!fs::is_directory(Value, Ec))
        return std::nullopt;
    return fs::path(Value);
}

#define SKIP_WITHOUT_CORPUS(Folder)                                                                    \
    const std::optional<fs::path> Folder = CorpusFolder();                                             \
    if (!Folder)                                                                                       \
    GTEST_SKIP() << CorpusVariable << " does not name a folder"

struct TCorpusCase {
    std::string File;
    TSongInfo Expected;
};

void PrintTo(const TCorpusCase &Case, std::ostream *Os)
{
    *Os << Case.File;
}

// Worked out from the files' text by the reading rules, apart from this program: values are
// cut at "," and "{", escapes stay raw, the newer format is read by its own keys. Where a
// JSON parser would disagree, a comma cut the value.
const std::vector<TCorpusCase> &CorpusCases()
{
    static const std::string EightSets = [] {
        std::string Levels;
        for (int i = 0; i < 8; ++i)
            Levels += std::string(Levels.empty() ? "" : ",") + "Easy,Normal,Hard,Expert,ExpertPlus";
        return Levels;
    }();
    static const std::vector<TCorpusCase> Cases{
        {"001-RHKasper_BeatSaberMaps_sandstorm-4sets.dat",
         {"Sandstorm", "Darude", "Skyler Wallace",
          "Easy,Normal,Hard,Expert,ExpertPlus,Expert,ExpertPlus,Easy,Normal,Hard,Expert,ExpertPlus,ExpertPlus"}},
        {"002-RHKasper_BeatSaberMaps_bruises-360-90.dat",
         {"Bruises", "Fox Stevenson", "Checkthepan", "Easy,Normal,Hard,Expert,ExpertPlus,ExpertPlus,ExpertPlus"}},
        {"003-RHKasper_BeatSaberMaps_divinity-lawless-lightshow-onesaber.dat",
         {"Divinity x Innocence", "Porter Robinson & Madeon", "Skyler & Ruckus",
          "Easy,Normal,Hard,Expert,ExpertPlus,ExpertPlus,Easy,Expert"}},
        {"004-RHKasper_BeatSaberMaps_blackbird-onesaber-first.dat",
         {"Blackbird", "The Beatles", "EmotionalFlight", "Expert,Normal,ExpertPlus,Easy,Hard,ExpertPlus"}},
        // The title holds a comma.
        {"005-RHKasper_BeatSaberMaps_dandelion-comma-in-title.dat",
         {"", "Mili", "shadowlord723", "Easy,Normal,Hard,Expert,ExpertPlus"}},
        {"006-RHKasper_BeatSaberMaps_popstars-slash-in-title.dat",
         {"POP/STARS vs MEGALOVANIA (2022 Remap)", "Dj CUTMAN", "Joetastic", "Hard,Expert,ExpertPlus"}},
        {"007-RHKasper_BeatSaberMaps_whoiam-o-slash-mapper.dat",
         {"Who I Am", "Notaker & Declan James", "Phøenix", "Expert,ExpertPlus"}},
        // The song author holds a comma.
        {"008-RHKasper_BeatSaberMaps_guetta-minified-comma-author.dat",
         {"Better When You're Gone", "", "Halcyon12", "Easy,Normal,Hard,Expert,ExpertPlus"}},
        {"009-RHKasper_BeatSaberMaps_aladdin-double-apostrophe.dat",
         {"A Whole New World (From Disney's ''Aladdin'')", "Lea Salonga & Brad Kane", "Majorpickle",
          "Easy,Normal,Hard,Expert"}},
        {"010-RHKasper_BeatSaberMaps_wolf-empty-mapper.dat",
         {"Wolf in Sheep's Clothing", "Set It Off", "", "ExpertPlus"}},
        {"011-RHKasper_BeatSaberMaps_starsky-dot-author-lowercase-name.dat",
         {"Star Sky Two Steps From Hell", ".", "ejiejidayo", "Hard,Expert"}},
        // The level author holds a comma.
        {"012-RHKasper_BeatSaberMaps_darkside-comma-mapper-labels.dat",
         {"Darkside", "Alan Walker", "", "Hard,Expert,ExpertPlus"}},
        {"013-RHKasper_BeatSaberMaps_dadadada-six-labels.dat",
         {"DADADADA Of The Bumblebee", "Wuki", "COCOAGALAXY", "Easy,Normal,Hard,Expert,ExpertPlus,Expert,ExpertPlus"}},
        // The title holds a comma and a closing brace.
        {"014-Swifter1243_aether_map_symbols-star-comma-brace.dat",
         {"", "Jaron", "Swifter", "ExpertPlus,Expert,ExpertPlus"}},
        {"015-megamaz_GNOST_colon-in-mapper.dat",
         {"Ghost", "Camellia", "Operation: Gnost", "ExpertPlus"}},
        {"016-DragonsRoost_BeatSaber-StuckinGravity_minified-qmarks-lowercase-name.dat",
         {"Stuck in Gravity", "Of Monsters and Men", "???", "Easy"}},
        {"017-Epic17plyz_A-Moment_escaped-quotes-subname.dat",
         {"A Moment", "Daniel Pemberton", "OozVR", "Hard"}},
        {"018-Heggol_lulu_trailing-dot-title.dat",
         {"lulu.", "Mrs. Green Apple", "KudneuS & Heggo", "ExpertPlus"}},
        {"019-Cheekynoodlez_lia-quo-Crystal-Corruption-_cjk-brackets.dat",
         {"「Crystal Corruption」", "liaquo", "Cheekynoodlez", "ExpertPlus,ExpertPlus"}},
        {"020-rizeydizey_beat-saber-map-files_superidol-zip-member.dat",
         {"Super Idol 的笑容都没你的甜", "Schwank", "Saltyfish & riskyrizey", "Expert"}},
        // Title and song author hold commas.
        {"021-Darkchaos2_BeatMap-drift_minified-commas-question.dat",
         {"", "", "Darkchaos", "Easy,ExpertPlus"}},
        // The level author holds a comma; CR LF line ends.
        {"022-SkilljoyJr_Beat-Saber-Maps_crlf-brackets-comma-mapper.dat",
         {"!Decimate [MASS PANIC FLIP]", "Excision", "", "Expert,ExpertPlus,Normal,Hard,Expert,ExpertPlus"}},
        {"023-KivalEvan_BeatSaber-JSMap_escaped-quotes-in-labels.dat",
         {"I Bet You'll Forget That Even If You Noticed That", "Foreground Eclipse", "Kival Evan",
          "Easy,Normal,Hard,Expert,ExpertPlus,Normal,Expert,ExpertPlus"}},
        {"024-eggn0gg_serenade_beatsage-python-minified.dat",
         {"Bite Me", "ENHYPEN", "Beat Sage", "Hard,Expert"}},
        {"025-Zephxr_Chase-the-World_mma2-minified-apostrophe.dat",
         {"Chase the World", "May'n", "Zephyr", "ExpertPlus"}},
        // Newer format from here on; all mapper lists are empty.
        {"026-KivalEvan_BeatSaber-MapCheck_v4-eight-characteristics.dat",
         {"Test Vanilla", "The Map Checker", "", EightSets}},
        // The song author holds commas; the mappers differ in case only.
        {"027-Flexey9920_heavenly-jumpstyle_v4-official-editor.dat",
         {"Heavenly jumpstlye", "", "Jack, jack", "ExpertPlus,Hard"}},
        {"028-Undeceiver_Beatmap_EntreDosAguas_v4-accent-transcribed.dat",
         {"Entre Dos Aguas", "Paco de Lucía", "Undeceiver", "Hard,Expert,ExpertPlus"}},
    };
    return Cases;
}

class RealCorpus : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(RealCorpus, ArchiveGivesTheValuesOfItsText)
{
    SKIP_WITHOUT_CORPUS(Folder);
    const fs::path Source = *Folder / GetParam().File;
    ASSERT_TRUE(fs::is_regular_file(Source)) << Source << " is missing";

    TTestDir Files, Temp;
    TScopedEnv EnvTemp("TEMP", Temp.Path().c_str());
    // Most real archives name the member with a capital I.
    const std::string Zip = Files.File("song.zip");
    WriteZip(Zip, {{"Info.dat", ReadWholeFile(Source.string())}});

    EXPECT_EQ(ReadSongArchive(Zip), std::optional<TSongInfo>(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Files, RealCorpus, ::testing::ValuesIn(CorpusCases()),
                         [](const ::testing::TestParamInfo<TCorpusCase> &Info) {
                             return "File" + Info.param.File.substr(0, Info.param.File.find('-'));
                         });

// A file added to the folder without expected values would otherwise go unchecked.
TEST(RealCorpusFolder, HoldsExactlyTheListedFiles)
{
    SKIP_WITHOUT_CORPUS(Folder);
    std::set<std::string> Present, Listed;
    for (const fs::directory_entry &Entry : fs::directory_iterator(*Folder))
        if (Entry.path().extension() == ".dat")
            Present.insert(Entry.path().filename().string());
    for (const TCorpusCase &Case : CorpusCases())
        Listed.insert(Case.File);
    EXPECT_EQ(Present, Listed);
}

} // namespace
