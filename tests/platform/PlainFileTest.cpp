#include "platform/PlainFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Platform::TPlainFileOpen;

namespace
{
class PlainFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Pattern[] = "/tmp/nemra-plainfile-XXXXXX";
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        Root = Pattern;
    }
    void TearDown() override
    {
        std::error_code Ignored;
        fs::remove_all(Root, Ignored);
    }
    std::string At(const char* Name) const { return (Root / Name).string(); }
    static void Write(const std::string& Path, const std::string& Text, bool Append = false)
    {
        std::ofstream(Path, std::ios::binary | (Append ? std::ios::app : std::ios::trunc)) << Text;
    }
    static std::string ReadAll(std::FILE* File)
    {
        std::string Text;
        char Block[7];
        size_t Count;
        while ((Count = std::fread(Block, 1, sizeof(Block), File)) > 0)
            Text.append(Block, Count);
        return Text;
    }

    fs::path Root;
};

TEST_F(PlainFileTest, OpensOnlyPlainFilesWithinTheLimit)
{
    Write(At("ten"), "0123456789");
    Write(At("target"), "0123456789");
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", At("zero"));
    fs::create_symlink(At("target"), At("link"));
    fs::create_directory(At("folder"));

    struct TCase
    {
        const char* Name;
        int64_t Limit;
        TPlainFileOpen Expected;
    };
    for (const TCase& Case : {TCase{"ten", 10, TPlainFileOpen::OPENED}, TCase{"ten", 9, TPlainFileOpen::TOO_LARGE},
                              TCase{"missing", 10, TPlainFileOpen::MISSING},
                              TCase{"pipe", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"zero", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"link", 10, TPlainFileOpen::NOT_A_FILE},
                              TCase{"folder", 10, TPlainFileOpen::NOT_A_FILE}})
    {
        SCOPED_TRACE(std::string(Case.Name) + " within " + std::to_string(Case.Limit));
        TPlainFileOpen Result = TPlainFileOpen::FAILED;
        std::FILE* File = Platform::OpenPlainFileForReading(At(Case.Name).c_str(), Case.Limit, Result);
        EXPECT_EQ(Result, Case.Expected);
        EXPECT_EQ(File != nullptr, Case.Expected == TPlainFileOpen::OPENED);
        if (File != nullptr)
        {
            EXPECT_EQ(ReadAll(File), "0123456789");
            EXPECT_FALSE(std::ferror(File));
            // The binary reader goes back and reads again.
            ASSERT_EQ(std::fseek(File, 3, SEEK_SET), 0);
            EXPECT_EQ(std::ftell(File), 3);
            EXPECT_EQ(ReadAll(File), "3456789");
            std::fclose(File);
        }
    }
}

// A file that grows past the limit after it was opened fails to read instead
// of ending at the limit as if that were all.
TEST_F(PlainFileTest, AFileThatGrowsPastTheLimitFailsToRead)
{
    Write(At("growing"), "0123456789");
    TPlainFileOpen Result;
    std::FILE* File = Platform::OpenPlainFileForReading(At("growing").c_str(), 16, Result);
    ASSERT_NE(File, nullptr);
    Write(At("growing"), "abcdefghij", true);
    errno = 0;
    const std::string Text = ReadAll(File);
    EXPECT_LE(Text.size(), 16u);
    EXPECT_TRUE(std::ferror(File));
    EXPECT_EQ(errno, EFBIG);
    std::fclose(File);

    // Growing up to the limit is fine.
    Write(At("growing"), "0123456789");
    File = Platform::OpenPlainFileForReading(At("growing").c_str(), 16, Result);
    ASSERT_NE(File, nullptr);
    Write(At("growing"), "abcdef", true);
    EXPECT_EQ(ReadAll(File), "0123456789abcdef");
    EXPECT_FALSE(std::ferror(File));
    std::fclose(File);
}
} // namespace
