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

#define SKIP_WITHOUT_CORPUS(Folder)                        \
    const std::optional<fs::path> Folder = CorpusFolder(); \
    if (!Folder)                                           \
    GTEST_SKIP() << CorpusVariable << " does not name a folder"

struct TCorpusCase {
    std::string File;
    TSongInfo Expected;
    std::string ProposedName; // for an archive named "3f9a1c.zip"
};

void PrintTo(const TCorpusCase &Case, std::ostream *Os)
{
    *Os << Case.File;
}

// Worked out from the files' text apart from this program: the values a JSON parser gives under
// the key rules (last occurrence wins, the newer format read by its own keys), each difficulty
// once, and the name composed from them.
const std::vector<TCorpusCase> &CorpusCases()
{
    static const std::vector<TCorpusCase> Cases{
        // Four characteristics repeat difficulties: each is listed once, in order of first appearance.
        {"001-RHKasper_BeatSaberMaps_sandstorm-4sets.dat",
         {"Sandstorm", "Darude", "Skyler Wallace", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Darude - Sandstorm (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        {"002-RHKasper_BeatSaberMaps_bruises-360-90.dat",
         {"Bruises", "Fox Stevenson", "Checkthepan", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Fox Stevenson - Bruises (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        {"003-RHKasper_BeatSaberMaps_divinity-lawless-lightshow-onesaber.dat",
         {"Divinity x Innocence", "Porter Robinson & Madeon", "Skyler & Ruckus", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Porter Robinson & Madeon - Divinity x Innocence (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        {"004-RHKasper_BeatSaberMaps_blackbird-onesaber-first.dat",
         {"Blackbird", "The Beatles", "EmotionalFlight", "Expert,Normal,ExpertPlus,Easy,Hard"},
         "The Beatles - Blackbird (Expert,Normal,ExpertPlus,Easy,Hard).zip"},
        // The title holds a comma.
        {"005-RHKasper_BeatSaberMaps_dandelion-comma-in-title.dat",
         {"Dandelion Girls, Dandelion Boys", "Mili", "shadowlord723", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Mili - Dandelion Girls, Dandelion Boys (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        // The title holds a slash, which the name leaves out.
        {"006-RHKasper_BeatSaberMaps_popstars-slash-in-title.dat",
         {"POP/STARS vs MEGALOVANIA (2022 Remap)", "Dj CUTMAN", "Joetastic", "Hard,Expert,ExpertPlus"},
         "Dj CUTMAN - POPSTARS vs MEGALOVANIA (2022 Remap) (Hard,Expert,ExpertPlus).zip"},
        {"007-RHKasper_BeatSaberMaps_whoiam-o-slash-mapper.dat",
         {"Who I Am", "Notaker & Declan James", "Phøenix", "Expert,ExpertPlus"},
         "Notaker & Declan James - Who I Am (Expert,ExpertPlus).zip"},
        // The song author holds a comma.
        {"008-RHKasper_BeatSaberMaps_guetta-minified-comma-author.dat",
         {"Better When You're Gone", "David Guetta, Brooks", "Halcyon12", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "David Guetta, Brooks - Better When You're Gone (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        {"009-RHKasper_BeatSaberMaps_aladdin-double-apostrophe.dat",
         {"A Whole New World (From Disney's ''Aladdin'')", "Lea Salonga & Brad Kane", "Majorpickle",
          "Easy,Normal,Hard,Expert"},
         "Lea Salonga & Brad Kane - A Whole New World (From Disney's ''Aladdin'') (Easy,Normal,Hard,Expert).zip"},
        {"010-RHKasper_BeatSaberMaps_wolf-empty-mapper.dat",
         {"Wolf in Sheep's Clothing", "Set It Off", "", "ExpertPlus"},
         "Set It Off - Wolf in Sheep's Clothing (ExpertPlus).zip"},
        {"011-RHKasper_BeatSaberMaps_starsky-dot-author-lowercase-name.dat",
         {"Star Sky Two Steps From Hell", ".", "ejiejidayo", "Hard,Expert"},
         ". - Star Sky Two Steps From Hell (Hard,Expert).zip"},
        // The level author holds commas.
        {"012-RHKasper_BeatSaberMaps_darkside-comma-mapper-labels.dat",
         {"Darkside", "Alan Walker", "Liam, Riz & KyleT", "Hard,Expert,ExpertPlus"},
         "Alan Walker - Darkside (Hard,Expert,ExpertPlus).zip"},
        {"013-RHKasper_BeatSaberMaps_dadadada-six-labels.dat",
         {"DADADADA Of The Bumblebee", "Wuki", "COCOAGALAXY", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Wuki - DADADADA Of The Bumblebee (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        // The title holds a comma, a closing brace and stars; the name leaves the stars out.
        {"014-Swifter1243_aether_map_symbols-star-comma-brace.dat",
         {"743+Aether*✧ . * 111} + , .", "Jaron", "Swifter", "ExpertPlus,Expert"},
         "Jaron - 743+Aether✧ . 111} + , . (ExpertPlus,Expert).zip"},
        {"015-megamaz_GNOST_colon-in-mapper.dat",
         {"Ghost", "Camellia", "Operation: Gnost", "ExpertPlus"},
         "Camellia - Ghost (ExpertPlus).zip"},
        {"016-DragonsRoost_BeatSaber-StuckinGravity_minified-qmarks-lowercase-name.dat",
         {"Stuck in Gravity", "Of Monsters and Men", "???", "Easy"},
         "Of Monsters and Men - Stuck in Gravity (Easy).zip"},
        {"017-Epic17plyz_A-Moment_escaped-quotes-subname.dat",
         {"A Moment", "Daniel Pemberton", "OozVR", "Hard"},
         "Daniel Pemberton - A Moment (Hard).zip"},
        // The title ends in a dot, which stays before the difficulties.
        {"018-Heggol_lulu_trailing-dot-title.dat",
         {"lulu.", "Mrs. Green Apple", "KudneuS & Heggo", "ExpertPlus"},
         "Mrs. Green Apple - lulu. (ExpertPlus).zip"},
        {"019-Cheekynoodlez_lia-quo-Crystal-Corruption-_cjk-brackets.dat",
         {"「Crystal Corruption」", "liaquo", "Cheekynoodlez", "ExpertPlus"},
         "liaquo - 「Crystal Corruption」 (ExpertPlus).zip"},
        {"020-rizeydizey_beat-saber-map-files_superidol-zip-member.dat",
         {"Super Idol 的笑容都没你的甜", "Schwank", "Saltyfish & riskyrizey", "Expert"},
         "Schwank - Super Idol 的笑容都没你的甜 (Expert).zip"},
        // Title and song author hold commas; the title ends in a question mark, which the name leaves out.
        {"021-Darkchaos2_BeatMap-drift_minified-commas-question.dat",
         {"Excuse My Rudeness, But Could You Please DRIFT?", "Calliope Mori, kokorobeats, ShinkoNet", "Darkchaos",
          "Easy,ExpertPlus"},
         "Calliope Mori, kokorobeats, ShinkoNet - Excuse My Rudeness, But Could You Please DRIFT (Easy,ExpertPlus).zip"},
        // The level author holds a comma; CR LF line ends.
        {"022-SkilljoyJr_Beat-Saber-Maps_crlf-brackets-comma-mapper.dat",
         {"!Decimate [MASS PANIC FLIP]", "Excision", "Rxerti, Skilljoyjr", "Expert,ExpertPlus,Normal,Hard"},
         "Excision - !Decimate [MASS PANIC FLIP] (Expert,ExpertPlus,Normal,Hard).zip"},
        {"023-KivalEvan_BeatSaber-JSMap_escaped-quotes-in-labels.dat",
         {"I Bet You'll Forget That Even If You Noticed That", "Foreground Eclipse", "Kival Evan",
          "Easy,Normal,Hard,Expert,ExpertPlus"},
         "Foreground Eclipse - I Bet You'll Forget That Even If You Noticed That (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        {"024-eggn0gg_serenade_beatsage-python-minified.dat",
         {"Bite Me", "ENHYPEN", "Beat Sage", "Hard,Expert"},
         "ENHYPEN - Bite Me (Hard,Expert).zip"},
        {"025-Zephxr_Chase-the-World_mma2-minified-apostrophe.dat",
         {"Chase the World", "May'n", "Zephyr", "ExpertPlus"},
         "May'n - Chase the World (ExpertPlus).zip"},
        // Newer format from here on; all mapper lists are empty. Eight characteristics name the same five difficulties.
        {"026-KivalEvan_BeatSaber-MapCheck_v4-eight-characteristics.dat",
         {"Test Vanilla", "The Map Checker", "", "Easy,Normal,Hard,Expert,ExpertPlus"},
         "The Map Checker - Test Vanilla (Easy,Normal,Hard,Expert,ExpertPlus).zip"},
        // The song author holds commas; the mappers differ in case only.
        {"027-Flexey9920_heavenly-jumpstyle_v4-official-editor.dat",
         {"Heavenly jumpstlye", "INNXCENCE, Sxilwix, and TWXNY", "Jack, jack", "ExpertPlus,Hard"},
         "INNXCENCE, Sxilwix, and TWXNY - Heavenly jumpstlye (ExpertPlus,Hard).zip"},
        {"028-Undeceiver_Beatmap_EntreDosAguas_v4-accent-transcribed.dat",
         {"Entre Dos Aguas", "Paco de Lucía", "Undeceiver", "Hard,Expert,ExpertPlus"},
         "Paco de Lucía - Entre Dos Aguas (Hard,Expert,ExpertPlus).zip"},
    };
    return Cases;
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
    SKIP_WITHOUT_CORPUS(Folder);
    const fs::path Source = *Folder / GetParam().File;
    ASSERT_TRUE(fs::is_regular_file(Source)) << Source << " is missing";

    TTestDir Files, Temp;
    TScopedEnv EnvTemp("TEMP", Temp.Path().c_str());
    // Most real archives name the member with a capital I.
    const std::string Zip = Files.File("song.zip");
    WriteZip(Zip, {{"Info.dat", ReadWholeFile(Source.string())}});

    const std::optional<TSongInfo> Info = ReadSongArchive(Zip);
    ASSERT_EQ(Info, std::optional<TSongInfo>(GetParam().Expected));
    const std::string Name = ComposeNewFilename(Info->SongAuthor, Info->SongName, Info->Levels, "3f9a1c.zip");
    EXPECT_EQ(Name, GetParam().ProposedName);
    ExpectNameWorksEverywhere(Name);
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
