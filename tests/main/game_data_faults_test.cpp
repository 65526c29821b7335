// Faults of the process around loading krv.dat: a file that changes after the check,
// and too little memory for the check or for Allegro's loader.
#include "data/datafile.h"
#include "main/game_data.h"
#include "main/program_exit.h"
#include "support/address_space.h"
#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/datafile_bytes.h"
#include "support/exact_pattern.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves `first` to the first reader that opens the FIFO at `path` and `later` to every
// reader after it, counting them, for as long as the process lives.
constexpr useconds_t POLL_US = 1000;

struct ChangingFile {
    std::atomic<int> opens{0};
    void serve(const std::string &path, const std::string &first, const std::string &later)
    {
        std::thread([this, path, first, later] {
            for (;;) {
                const int fd = open(path.c_str(), O_WRONLY);
                if (fd < 0)
                    return;
                const std::string &bytes = ++opens == 1 ? first : later;
                const ssize_t written = write(fd, bytes.data(), bytes.size());
                static_cast<void>(written);
                close(fd);
                // Opening for writing succeeds at once while the last reader still has
                // the FIFO open: wait until it has closed it.
                for (int probe; (probe = open(path.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; usleep(POLL_US))
                    close(probe);
            }
        }).detach();
    }
};

// A FIFO hands each reader what it is given at that moment: a second reading of krv.dat
// would get other bytes, as if the file had been rewritten right after the check.
TEST(LoadGameData, ReadsTheFileOnceSoThatAChangeAfterTheCheckCannotReachTheLoader)
{
    useAllegroWithoutScreen();
    set_color_conversion(COLORCONV_TOTAL);
    const std::string shipped = fileText(builtFile("krv.dat"));
    if (shipped.empty())
        GTEST_SKIP() << "the build made no krv.dat";
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string damaged = shipped.substr(0, shipped.size() / 2);
    EXPECT_EXIT(
        {
            signal(SIGPIPE, SIG_IGN);
            ChangingFile file;
            file.serve(path, shipped, damaged);
            loadGameData(path.c_str());
            fprintf(stderr, "loaded, %d readings\n", file.opens.load());
            exit(0);
        },
        testing::ExitedWithCode(0), exactly("loaded, 1 readings\n"));
}

void limitFileSizeTo(size_t bytes)
{
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        abort();
}

// A limit on the size of files written (ulimit -f) stops the private copy; without
// care the write past it would end the game by SIGXFSZ.
TEST(LoadGameData, EndsWith24WhenThePrivateCopyCannotBeMade)
{
    useAllegroWithoutScreen();
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    writeBytes(datafile({object("DATA", repeated(MB, 1))}), path);
    EXPECT_EXIT(
        {
            limitFileSizeTo(MB / 2);
            loadGameData(path.c_str());
        },
        testing::ExitedWithCode(EXIT_OUT_OF_MEMORY),
        exactly("Korvale X found no room for a private copy of krv.dat: File too large\n"));
}

// The check reads the whole file and unpacks it: a file larger than the memory left.
TEST(LoadGameData, EndsWith24WhenTheCheckRunsOutOfMemory)
{
    if (!ADDRESS_SPACE_CAN_BE_LIMITED)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    useAllegroWithoutScreen();
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    writeBytes(datafile({object("DATA", repeated(48 * MB, 1))}), path);
    EXPECT_EXIT(
        {
            limitAddressSpaceToMore(40 * MB);
            loadGameData(path.c_str());
        },
        testing::ExitedWithCode(EXIT_OUT_OF_MEMORY), exactly("Korvale X ran out of memory checking krv.dat\n"));
}

// A font of many small glyphs: the check holds its bytes a few times over, the loader
// a block and a pointer for every glyph, several times more, so that it runs out where
// the check did not. Allegro's loader then frees the datafile twice (SIGABRT); the game
// sees the shortage before it calls the loader.
TEST(LoadGameData, EndsWith24BeforeTheLoaderWouldRunOutOfMemory)
{
    if (!ADDRESS_SPACE_CAN_BE_LIMITED)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    useAllegroWithoutScreen();
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    constexpr int GLYPHS = 500000;
    constexpr int FIRST_GLYPH = ' ';
    writeBytes(datafile({object("FONT", monoFontPayload(FIRST_GLYPH, FIRST_GLYPH + GLYPHS - 1, 1, 1))}), path);
    EXPECT_EXIT(
        {
            limitAddressSpaceToMore(16 * MB);
            loadGameData(path.c_str());
        },
        testing::ExitedWithCode(EXIT_OUT_OF_MEMORY), exactly("Korvale X ran out of memory loading krv.dat\n"));
}

} // namespace
