// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The version block as it sits in built executable files, read with objcopy
// and compared byte for byte with the tests' own encoding of the layout.

#include "zel_versioninfo.h"

#include "blockwriter.h"
#include "faketools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::vector<std::uint8_t> DumpSection(const std::string &Executable)
{
    TTestDir Dir;
    const std::string Block = Dir.Path() + "/block.bin";
    const std::string Command = std::string("'") + TENDRIXER_OBJCOPY + "' --dump-section tendrixer_version='" + Block +
                                "' '" + Executable + "' '" + Dir.Path() + "/copy'";
    const int Status = std::system(Command.c_str());
    EXPECT_EQ(Status, 0) << Command;
    // objcopy reports a missing section but may still exit with 0.
    EXPECT_TRUE(std::filesystem::exists(Block)) << "no section tendrixer_version in " << Executable;
    const std::string Bytes = ReadWholeFile(Block);
    return {Bytes.begin(), Bytes.end()};
}

std::string FirstDifference(const std::vector<std::uint8_t> &Actual, const std::vector<std::uint8_t> &Expected)
{
    for (std::size_t I = 0; I < std::min(Actual.size(), Expected.size()); ++I)
        if (Actual[I] != Expected[I])
            return "first difference at byte " + std::to_string(I);
    return "sizes " + std::to_string(Actual.size()) + " and " + std::to_string(Expected.size());
}

std::uint16_t WordAt(const std::vector<std::uint8_t> &B, std::size_t Offset)
{
    return static_cast<std::uint16_t>(B.at(Offset) | (B.at(Offset + 1) << 8));
}

std::uint32_t DWordAt(const std::vector<std::uint8_t> &B, std::size_t Offset)
{
    return WordAt(B, Offset) | (static_cast<std::uint32_t>(WordAt(B, Offset + 2)) << 16);
}

std::string ThisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

std::vector<std::string> Executables()
{
    std::vector<std::string> Files = {ThisProgram()};
#ifdef TENDRIXER_EXECUTABLE
    Files.push_back(TENDRIXER_EXECUTABLE);
#endif
    return Files;
}

} // namespace

class BlockInFile : public ::testing::TestWithParam<std::string> {};

TEST_P(BlockInFile, IsExactlyTheLayout)
{
    const auto Actual = DumpSection(GetParam());
    const auto Expected = EncodeBlock(BuildBlockLayout());
    // Equal sizes also say that the section holds one block and nothing else.
    EXPECT_TRUE(Actual == Expected) << FirstDifference(Actual, Expected);
}

TEST_P(BlockInFile, PublishedOffsetsHold)
{
    const auto B = DumpSection(GetParam());
    ASSERT_GE(B.size(), 160u);
    EXPECT_EQ(WordAt(B, 0), B.size()); // wLength of VS_VERSIONINFO
    EXPECT_EQ(WordAt(B, 2), 52);       // sizeof VS_FIXEDFILEINFO
    EXPECT_EQ(WordAt(B, 4), 0);        // binary
    EXPECT_EQ(FindNodeWithKey(B, u"VS_VERSION_INFO"), 0);
    EXPECT_EQ(DWordAt(B, 40), 0xFEEF04BDu); // fixed part after 6 + 32 key bytes + 2 padding
    EXPECT_EQ(DWordAt(B, 48), 0x00000009u); // file version 0.9
    EXPECT_EQ(DWordAt(B, 52), 0x00000005u); // file version 0.5
    EXPECT_EQ(DWordAt(B, 72), 0x00040004u); // VOS_NT_WINDOWS32
    EXPECT_EQ(DWordAt(B, 76), 1u);          // VFT_APP
    EXPECT_EQ(FindNodeWithKey(B, u"StringFileInfo"), 92);
    EXPECT_EQ(WordAt(B, 96), 1); // text
    EXPECT_EQ(FindNodeWithKey(B, u"040904E4"), 128);
    EXPECT_EQ(FindNodeWithKey(B, u"Comments"), 152);
    // VarFileInfo (32) + Var "Translation" (32 + 4 value bytes) closes the block.
    ASSERT_EQ(FindNodeWithKey(B, u"VarFileInfo"), static_cast<long>(B.size()) - 68);
    EXPECT_EQ(WordAt(B, B.size() - 68), 68);
    EXPECT_EQ(WordAt(B, B.size() - 36), 36);
    EXPECT_EQ(WordAt(B, B.size() - 34), 4); // Var value length in bytes
    EXPECT_EQ(WordAt(B, B.size() - 32), 0); // binary
    EXPECT_EQ(DWordAt(B, B.size() - 4), 0x04E40409u);
    // VarFileInfo starts at the first 32-bit boundary after StringFileInfo.
    EXPECT_EQ((WordAt(B, 92) + 92 + 3u) / 4 * 4, B.size() - 68);
    EXPECT_EQ(B.size() % 4, 0u);
}

INSTANTIATE_TEST_SUITE_P(VersionBlock, BlockInFile, ::testing::ValuesIn(Executables()), [](const auto &Info) {
    return std::filesystem::path(Info.param).filename() == "Tendrixer" ? std::string("Tendrixer")
                                                                       : std::string("TestProgram");
});

TEST(VersionBlock, RunningImageHoldsTheSameBytesAsTheFile)
{
    const auto InImage = GetImageVersionBlock();
    const auto InFile = DumpSection(ThisProgram());
    EXPECT_TRUE(std::vector<std::uint8_t>(InImage.begin(), InImage.end()) == InFile);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(InImage.data()) % 4, 0u);
}
