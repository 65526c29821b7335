/*
 * Runs the real search for krv.dat over folder trees built in a temporary folder, and checks both
 * which file it settles on and the text that tells the player where it looked. Most tests go
 * through searchFrom, which enters the working folder, searches, describes and closes the
 * descriptor; searchUnprivileged wraps that in a child process when file modes have to count. The
 * working folder belongs to the whole process and the first place looked is relative to it, so a
 * test that changes it must leave it again before its folders go. The last test hands a failed
 * search to the program's exit and checks its code and message.
 */
#include "main/game_data.h"
#include "main/program_exit.h"
#include "platform/game_file_search.h"
#include "support/exact_pattern.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The unprivileged user the search runs as when the test runs as root, for whom no
// file is unreadable.
constexpr uid_t NOBODY = 65534;

// ASSERT_EQ returns only from this helper, so a failed command marks the test failed but the
// caller carries on. Callers put paths in single quotes, so a path must not contain one.
void shell(const std::string &command)
{
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

// Makes the parent folders first, since ofstream creates only the file. The temporary stream
// closes at the end of its statement, so the content is on the file when this returns.
void writeFile(const std::string &path, const std::string &content)
{
    shell("mkdir -p \"$(dirname '" + path + "')\"");
    std::ofstream(path) << content;
}

// What one search from `cwd` answered: the file found ("" for none) and the places
// looked, as describePlacesLooked gives them.
struct SearchAnswer {
    std::string found;
    std::string places;
};

SearchAnswer searchFrom(const std::string &cwd, const std::string &exeFolder)
{
    char previous[GAME_PATH_SIZE];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    GameFileSearch search;
    searchGameFile(exeFolder.c_str(), &search);
    EXPECT_EQ(chdir(previous), 0);
    // Static because room for every place at full path length is a lot for the stack; the text is
    // copied into the answer before the next call overwrites it.
    static char places[MAX_GAME_FILE_PLACES * GAME_PATH_SIZE];
    describePlacesLooked(search, places, sizeof places);
    const char *found = foundGameFilePath(search);
    // A path is given exactly when a descriptor is open, so the two must agree on whether a file
    // was found.
    EXPECT_EQ(found == nullptr, search.descriptor < 0);
    // A successful search leaves the file open for its caller, so closing it falls to this helper.
    if (search.descriptor >= 0)
        close(search.descriptor);
    return {found ? found : "", places};
}

// The same search in a child process that has given up root, so that modes count.
SearchAnswer searchUnprivileged(const std::string &cwd, const std::string &exeFolder)
{
    // Without root there is nothing to give up: modes already count, and setuid to another user
    // would fail.
    if (geteuid() != 0)
        return searchFrom(cwd, exeFolder);
    int toParent[2];
    EXPECT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(toParent[0]);
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(2);
        const SearchAnswer answer = searchFrom(cwd, exeFolder);
        // A path cannot contain a zero byte, so one marks the end of the found path even when that
        // path is empty.
        const std::string text = answer.found + '\0' + answer.places;
        // _exit runs no destructors or exit handlers, which the child shares as copies with the
        // parent's test. Status 3 means the answer did not go out whole, 2 that root was not given
        // up.
        _exit(write(toParent[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    // The parent's own write end has to close, or the read loop below would never see the end of
    // the pipe.
    close(toParent[1]);
    std::string text;
    char chunk[4096];
    // Reads to the end before waiting for the child; waiting first could block both if the answer
    // filled the pipe.
    for (ssize_t n; (n = read(toParent[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    close(toParent[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const size_t split = text.find('\0');
    if (split == std::string::npos)
        return {};
    return {text.substr(0, split), text.substr(split + 1)};
}

// A prefix laid out as an installed game, and a working folder apart from it.
struct Layout {
    // The members are initialised in this order and build on each other: cwd and bin need root,
    // installed needs bin.
    TempFolder root;
    std::string cwd = root.path + "/work";
    std::string bin = root.path + "/prefix/bin";
    std::string installed = bin + "/" + KRV_DATA_FROM_BIN;
    Layout()
    {
        // The read and search modes let the unprivileged child reach these folders even if the
        // temporary folder was made for its owner alone.
        shell("mkdir -p '" + cwd + "' '" + bin + "' '" + installed + "' && chmod -R a+rx '" + root.path + "'");
    }
};

// Files are added from the last place to the first and none is removed, so each new one has to win
// over those already there.
TEST(GameFileSearch, LooksInTheCurrentFolderThenBesideTheExecutableThenTheInstalledFolder)
{
    Layout layout;
    writeFile(layout.bin + "/korvale", "");
    EXPECT_EQ(searchFrom(layout.cwd, layout.bin).found, "") << "nowhere yet";
    writeFile(layout.installed + "/krv.dat", "");
    EXPECT_EQ(searchFrom(layout.cwd, layout.bin).found, layout.installed + "/krv.dat");
    writeFile(layout.bin + "/krv.dat", "");
    EXPECT_EQ(searchFrom(layout.cwd, layout.bin).found, layout.bin + "/krv.dat");
    writeFile(layout.cwd + "/krv.dat", "");
    const SearchAnswer answer = searchFrom(layout.cwd, layout.bin);
    EXPECT_EQ(answer.found, "./krv.dat");
    EXPECT_EQ(answer.places, "  ./krv.dat: a readable file\n") << "the search stops at the first file";
}

// Each of these in the current folder is passed over for the good file beside the
// executable, without reading from it (a FIFO with no writer would block a read for good).
TEST(GameFileSearch, PassesOverWhatIsNoRegularReadableFileAndSaysWhatItWas)
{
    struct Case {
        const char *what;
        const char *makeIt;  // shell command run in the current folder
        const char *seen;
    } cases[] = {
        {"a folder", "mkdir krv.dat", "a directory, not a file"},
        {"a FIFO", "mkfifo krv.dat", "a FIFO, not a file"},
        {"a device", "ln -s /dev/null krv.dat", "a device, not a file"},
        {"a dangling link", "ln -s nowhere krv.dat", "missing"},
        {"a link in a loop", "ln -s krv.dat krv.dat", "Too many levels of symbolic links"},
        {"a file nobody may read", "echo data > krv.dat && chmod 000 krv.dat", "Permission denied"},
    };
    for (const Case &c : cases) {
        // A new layout for each case, so that one case's krv.dat cannot get in the way of making
        // the next.
        Layout layout;
        writeFile(layout.bin + "/krv.dat", "good");
        shell("chmod a+r '" + layout.bin + "/krv.dat' && cd '" + layout.cwd + "' && " + c.makeIt);
        const SearchAnswer answer = searchUnprivileged(layout.cwd, layout.bin);
        EXPECT_EQ(answer.found, layout.bin + "/krv.dat") << c.what;
        // The list ends at the good file; the installed folder, never reached, is not in it.
        EXPECT_EQ(answer.places, "  ./krv.dat: " + std::string(c.seen) + "\n  " + layout.bin +
                                     "/krv.dat: a readable file\n")
            << c.what;
    }
}

TEST(GameFileSearch, ShowsPathsInPrintableTextAndSaysWhenOneIsTooLong)
{
    Layout layout;
    // The folder name holds an escape sequence that clears a terminal, a line end and a two-byte
    // character. Each such byte is to be shown as \x and two capital hex digits, so the last
    // character comes out as \xC3\xA9.
    const std::string oddBin = layout.root.path + "/bin\x1b[2J\n\xc3\xa9";
    shell("mkdir -p '" + oddBin + "'");
    const std::string shownBin = layout.root.path + "/bin\\x1B[2J\\x0A\\xC3\\xA9";
    EXPECT_EQ(searchFrom(layout.cwd, oddBin).places, "  ./krv.dat: missing\n  " + shownBin + "/krv.dat: missing\n  " +
                                                         shownBin + "/" + KRV_DATA_FROM_BIN + "/krv.dat: missing\n");

    // With its slash this folder alone is longer than GAME_PATH_SIZE, before any file name is
    // added.
    const std::string longBin = "/" + std::string(GAME_PATH_SIZE, 'b');
    const std::string places = searchFrom(layout.cwd, longBin).places;
    const std::string tooLong = ": the path is too long\n";
    const size_t first = places.find(tooLong);
    ASSERT_NE(first, std::string::npos) << places;
    // The second match must be the very end of the text, so the message appears for exactly two
    // places.
    EXPECT_EQ(places.find(tooLong, first + 1), places.size() - tooLong.size()) << "both places under the executable";
    EXPECT_EQ(places.rfind("  ./krv.dat: missing\n", 0), 0u);
}

TEST(GameFileSearch, TheOpenPathReachesTheFileCheckedEvenWhenItsPathIsReplaced)
{
    Layout layout;
    writeFile(layout.cwd + "/krv.dat", "checked");
    char previous[GAME_PATH_SIZE];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(layout.cwd.c_str()), 0);
    GameFileSearch search;
    searchGameFile(layout.bin.c_str(), &search);
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_GE(search.descriptor, 0);
    EXPECT_STRNE(search.openPath, "./krv.dat") << "this system has /proc";
    // The FIFO takes over the old path, so a reader that opened that path again would block
    // instead of finishing.
    shell("cd '" + layout.cwd + "' && rm krv.dat && mkfifo krv.dat");
    // The removed file lives on while its descriptor is open, and openPath leads to it through
    // that descriptor, so the close has to come after this read.
    EXPECT_EQ(fileText(search.openPath), "checked");
    close(search.descriptor);
}

TEST(EndWithoutGameData, EndsWith21NamingEveryPlaceLookedAndWhatWasThere)
{
    Layout layout;
    shell("mkdir '" + layout.bin + "/krv.dat' && mkfifo '" + layout.installed + "/krv.dat'");
    ASSERT_EQ(chdir(layout.cwd.c_str()), 0);
    GameFileSearch search;
    searchGameFile(layout.bin.c_str(), &search);
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program.
    EXPECT_EXIT(endWithoutGameData(search), testing::ExitedWithCode(EXIT_NO_GAME_DATA),
                exactly("Cannot find a readable krv.dat; looked at:\n  ./krv.dat: missing\n  " + layout.bin +
                        "/krv.dat: a directory, not a file\n  " + layout.installed + "/krv.dat: a FIFO, not a file\n"));
    // Steps out of the temporary tree before the layout is destroyed at the end of the test.
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
