// Many documents in one run, standard input and output, lost output and
// interrupted drawing: every failure is reported with the file it concerns
// and leaves no picture, whole or partial, and no hidden temporary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <tuple>

#include "testing/test_support.h"

namespace {

using pie_render_test::readFile;
using pie_render_test::runTool;
using pie_render_test::ScratchFolder;
using pie_render_test::writeFile;

// Valid and quick to draw. The batch test below expects its PNG to measure exactly 200 by 150, so
// a new size here has to be changed there too.
const char* const kGood = R"({"width": 200, "height": 150, "labels": {"percent": true},
  "categories": ["North", "South", "East"], "series": [{"values": [5, 3, 2]}]})";

// The tool with its standard streams on files (empty: left alone), and a
// file-size limit in bytes (0: none). Returns the child's pid at once when
// `wait` is false. With `ignoreSizeSignal` a write past the limit fails
// with EFBIG instead of raising SIGXFSZ.
struct Spawned {
    pid_t pid = -1;
    // Stays -1 when spawnTool() was told not to wait; the caller then has to call waitpid() on pid
    // itself and read the status from that.
    int exitStatus = -1;  // 128 + signal when a signal ended it
};
Spawned spawnTool(const std::vector<std::string>& arguments, const std::string& in,
                  const std::string& out, const std::string& err, long sizeLimit = 0,
                  bool wait = true, bool ignoreSizeSignal = false, long addressSpaceLimit = 0) {
    std::vector<std::string> words{PIE_RENDER_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so it is filled once words has its final size: a
    // later insert could move the strings and leave the pointers dangling. execv() needs the null
    // pointer at the end to know where the list stops.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    Spawned spawned;
    spawned.pid = fork();
    if (spawned.pid == 0) {
        // Runs in the child, so the test process keeps its own streams. dup2() puts the opened
        // file in place of the standard descriptor, which the tool then inherits through execv().
        // The mode 0644 counts only where flags hold O_CREAT.
        auto redirect = [](const std::string& path, int fd, int flags) {
            if (path.empty()) return;
            const int opened = open(path.c_str(), flags, 0644);
            if (opened >= 0) dup2(opened, fd);
        };
        redirect(in, 0, O_RDONLY);
        redirect(out, 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(err, 2, O_WRONLY | O_CREAT | O_TRUNC);
        // An ignored signal stays ignored across execv(), while a handler would be reset, so this
        // setting reaches the tool.
        if (ignoreSizeSignal) signal(SIGXFSZ, SIG_IGN);
        if (sizeLimit > 0) {
            // Soft and hard limit are set alike, so an unprivileged tool cannot raise its own
            // limit again. The limit survives execv() and holds for each regular file the tool
            // writes, the redirected output and error files included.
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (addressSpaceLimit > 0) {
            // This is the RLIMIT_AS that batchMemoryBudget() reads back with getrlimit(), so a
            // test can choose the budget from outside, as long as the machine's memory and the
            // control group allow more.
            const rlimit limit{rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(PIE_RENDER_EXE, argv.data());
        // Reached only when execv() failed. _exit() skips the exit handlers and the unflushed
        // stdio buffers copied from the test process, which would otherwise run or be written a
        // second time.
        _exit(127);
    }
    if (wait) {
        int status = 0;
        waitpid(spawned.pid, &status, 0);
        // One number covers both endings: an exit status as it is, a signal as 128 plus its
        // number, so SIGTERM (15) gives 143.
        spawned.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return spawned;
}

// Splits at each newline and drops whatever follows the last one: "a\n\nb" gives "a" and "", and
// an empty text gives no lines. A message that lacks its closing newline is therefore missing from
// the result, and a comparison with the expected lines fails.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

TEST(Batch, DrawsTheGoodDocumentsAndReportsTheBadOneByName) {
    ScratchFolder folder;
    std::vector<std::string> documents;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        documents.push_back(folder.file(std::string(name) + ".json"));
        writeFile(documents.back(), kGood);
    }
    // Replaces the third of the five, so that good documents stand both before and after the bad
    // one. The 1 of 1e400 is the 46th character of the line, which is the column the message has
    // to give.
    writeFile(documents[2], R"({"categories": ["A"], "series": [{"values": [1e400]}]})");
    for (const char* jobs : {"1", "3"}) {
        for (const char* format : {"png", "svg"}) {
            // Each pairing of jobs and format gets its own folder, so the listing below holds the
            // pictures of that run alone.
            const std::string out = folder.file(std::string("out-") + jobs + "-" + format);
            std::vector<std::string> arguments = documents;
            arguments.insert(arguments.end(), {"--out-dir", out, "--format", format, "-j", jobs});
            const auto result = runTool(arguments);
            // One bad document makes the whole run exit with 2, though the four others are still
            // drawn.
            EXPECT_EQ(result.exitStatus, 2) << result.err;
            // Not a terminal: the failure alone, no progress line.
            EXPECT_EQ(lines(result.err),
                      std::vector<std::string>{documents[2] +
                                               ":1:46: the number 1e400 is beyond the range of "
                                               "numbers (about 1.8e308)"});
            std::vector<std::string> expected;
            for (const char* name : {"a", "b", "d", "e"}) expected.push_back(std::string(name) + "." + format);
            std::vector<std::string> written;
            for (const auto& entry : std::filesystem::directory_iterator(out))
                written.push_back(entry.path().filename());
            // A directory is listed in no set order, so the names are sorted to match expected,
            // which is built alphabetically.
            std::sort(written.begin(), written.end());
            EXPECT_EQ(written, expected) << jobs << " " << format;
            // Every picture gets the usual permissions, whichever thread made it.
            const mode_t mask = umask(0);
            // umask() can be read only by setting it: setting 0 returned the old mask, and this
            // puts it back at once. With a mask of 022 the pictures have to come out as 0644.
            umask(mask);
            for (const std::string& name : written) {
                struct stat status {};
                ASSERT_EQ(stat((out + "/" + name).c_str(), &status), 0);
                EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << name;
            }
            if (std::string(format) == "png") {
                const auto image = pie_render_test::readPng(out + "/a.png");
                EXPECT_EQ(image.width, 200);
                EXPECT_EQ(image.height, 150);
            } else {
                EXPECT_NE(readFile(out + "/e.svg").find("</svg>"), std::string::npos);
            }
        }
    }
}

// On a terminal (script(1) gives the run one) a progress line is kept below
// the messages: done / total and the rate, ending with the run.
TEST(Batch, ShowsProgressOnATerminal) {
    ScratchFolder folder;
    std::string command = std::string(PIE_RENDER_EXE);
    for (const char* name : {"a", "b", "c"}) {
        writeFile(folder.file(std::string(name) + ".json"), kGood);
        command += " " + folder.file(std::string(name) + ".json");
    }
    writeFile(folder.file("bad.json"), "[");
    command += " " + folder.file("bad.json") + " --out-dir " + folder.file("out") + " -j 2";
    // The whole command goes to script as one single-quoted word, so a path with a single quote in
    // it would break it. The /dev/null at the end takes the recording that script would otherwise
    // leave in a file.
    const std::string run = "script -qec '" + command + "' /dev/null";
    std::FILE* pipe = popen(run.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string seen;
    char buffer[4096];
    // Reads until the pipe ends, so seen gathers all the run wrote to its terminal, each state of
    // the progress line included. The checks below search it for pieces rather than compare it
    // whole.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) seen.append(buffer, count);
    pclose(pipe);
    // The failed document counts as done too: three good ones and one bad make 4 / 4, with 1
    // failed.
    EXPECT_NE(seen.find("pie-render: 4 / 4 done, 1 failed, "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" a second"), std::string::npos) << seen;
    EXPECT_NE(seen.find(folder.file("bad.json") + ":"), std::string::npos) << seen;
}

TEST(Batch, AllGoodIsExitZeroAndTheSamePicturesAsSingleRuns) {
    ScratchFolder folder;
    const auto gallery = pie_render_test::galleryDocuments();
    std::vector<std::string> arguments = gallery;
    arguments.insert(arguments.end(), {"--out-dir", folder.file("out"), "-j", "4"});
    const auto batch = runTool(arguments);
    ASSERT_EQ(batch.exitStatus, 0) << batch.err;
    for (const std::string& document : gallery) {
        const std::string name = pie_render_test::baseName(document);
        ASSERT_EQ(runTool({document, "-o", folder.file(name + ".png")}).exitStatus, 0);
        // Compares decoded pixels, not file bytes: four threads at work must not change the
        // picture that a run with one document draws.
        EXPECT_EQ(pie_render_test::readPng(folder.file("out/" + name + ".png")).pixels,
                  pie_render_test::readPng(folder.file(name + ".png")).pixels)
            << name;
    }
}

TEST(CommandLine, BatchesAndStreamsThatCannotWorkAreRefused) {
    ScratchFolder folder;
    const std::string a = folder.file("a.json"), b = folder.file("sub/a.json");
    std::filesystem::create_directory(folder.file("sub"));
    writeFile(a, kGood);
    writeFile(b, kGood);
    const std::string out = folder.file("out");
    const std::vector<std::pair<std::vector<std::string>, std::string>> lines = {
        {{a, folder.file("b.json"), "-o", folder.file("x.png")}, "several chart documents need --out-dir"},
        {{a, "--out-dir", out, "-o", folder.file("x.png")}, "-o and --out-dir do not go together"},
        {{a, "--out-dir", out, "--check"}, "--dump and --check take one document"},
        {{"-", "--out-dir", out}, "- (standard input) is one document"},
        {{a, b, "--out-dir", out}, a + " and " + b + " would both be drawn to " + out + "/a.png"},
        {{a, "--out-dir", out, "--format", "gif"}, "--format expects png, svg or pdf"},
        {{a, "--out-dir", out, "-j", "0"}, "-j expects a whole number from 1 to 256"},
        {{a, "--out-dir", out, "--encode-threads", "257"}, "--encode-threads expects a whole number from 1 to 256"},
        {{a, "--out-dir", out, "--format", "svg", "--encode-threads", "2"}, "--encode-threads goes with a PNG output"},
        {{a, "-o", folder.file("x.pdf"), "--encode-threads", "2"}, "--encode-threads goes with a PNG output"},
        {{a, "-o", folder.file("x.png"), "--format", "svg"}, "--format svg disagrees with the output"},
        {{a, "-o", "-", "--dump"}, "--dump and -o - would both write to standard output"},
    };
    for (const auto& [line, message] : lines) {
        const auto result = runTool(line);
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_EQ(result.err.rfind("pie-render: " + message, 0), 0u) << result.err;
        // The message and one line pointing to --help, not the whole usage.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
        EXPECT_NE(result.err.find("\nTry 'pie-render --help' for the options.\n"), std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(pie_render_test::fileExists(out));
}

TEST(Batch, TheOutputFolderIsMadeWithTheFoldersAboveIt) {
    ScratchFolder folder;
    writeFile(folder.file("a.json"), kGood);
    const auto made = runTool({folder.file("a.json"), "--out-dir", folder.file("x/y/z")});
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_TRUE(pie_render_test::fileExists(folder.file("x/y/z/a.png")));
    // Again into the folders now there, with a trailing slash.
    EXPECT_EQ(runTool({folder.file("a.json"), "--out-dir", folder.file("x/y/z/")}).exitStatus, 0);
    // A file where a folder should be is named.
    writeFile(folder.file("plain"), "");
    // plain is a file, so no folder can be made under it. This ends with 1, where a bad document
    // or a command line that cannot work ends with 2.
    const auto blocked = runTool({folder.file("a.json"), "--out-dir", folder.file("plain/sub")});
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_NE(blocked.err.find("cannot make the folder " + folder.file("plain/sub")), std::string::npos)
        << blocked.err;
}

TEST(Streams, ADocumentFromStandardInputIsDrawnToStandardOutput) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), kGood);
    ASSERT_EQ(runTool({folder.file("chart.json"), "-o", folder.file("file.png")}).exitStatus, 0);
    // With "-" as the document and no -o, the picture goes to standard output, as a PNG. It is
    // compared with the one drawn from the same document by name.
    const Spawned png = spawnTool({"-"}, folder.file("chart.json"), folder.file("stdout.png"),
                                  folder.file("err"));
    EXPECT_EQ(png.exitStatus, 0) << readFile(folder.file("err"));
    EXPECT_EQ(pie_render_test::readPng(folder.file("stdout.png")).pixels,
              pie_render_test::readPng(folder.file("file.png")).pixels);
    const Spawned svg = spawnTool({"-", "-o", "-", "--format", "svg"}, folder.file("chart.json"),
                                  folder.file("stdout.svg"), folder.file("err"));
    EXPECT_EQ(svg.exitStatus, 0);
    EXPECT_EQ(readFile(folder.file("stdout.svg")).rfind("<?xml", 0), 0u);
    // A bad document on standard input is named as such.
    writeFile(folder.file("bad.json"), "{");
    const Spawned bad = spawnTool({"-"}, folder.file("bad.json"), folder.file("out"), folder.file("err"));
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_EQ(readFile(folder.file("err")).rfind("standard input:1:2: syntax error", 0), 0u)
        << readFile(folder.file("err"));
    EXPECT_EQ(runTool({"--version"}).out, "pie-render 0.1.0\n");
}

TEST(Streams, OutputLostOnAFullDeviceIsAFailure) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), kGood);
    const std::string listsItsOtherSlice = std::string(PIE_RENDER_EXAMPLES) + "/03-other-slice.json";
    // Exit 1 as for any failure; --check's 3, its "the check could not be made".
    const std::vector<std::pair<std::vector<std::string>, int>> runs = {
        {{"--help"}, 1}, {{"--version"}, 1}, {{folder.file("chart.json"), "--dump"}, 1},
        {{folder.file("chart.json"), "-o", "-"}, 1}, {{folder.file("chart.json"), "-o", "-", "--format", "svg"}, 1},
        {{listsItsOtherSlice, "--check"}, 3}, {{listsItsOtherSlice, "--check", "--json"}, 3}};
    for (const auto& [run, status] : runs) {
        // /dev/full can be opened, but each write to it fails with ENOSPC, the "No space left on
        // device" of the message. The empty first path leaves standard input as it is.
        const Spawned spawned = spawnTool(run, "", "/dev/full", folder.file("err"));
        EXPECT_EQ(spawned.exitStatus, status) << run.back();
        EXPECT_NE(readFile(folder.file("err")).find("cannot write standard output: No space left on device"),
                  std::string::npos)
            << run.back() << ": " << readFile(folder.file("err"));
    }
}

bool isCharacterDevice(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// A fifo, a character device or a socket at the target is never replaced by
// a regular file: the first two are written in place, a socket is refused.
TEST(Streams, ATargetThatIsNoRegularFileIsWrittenInPlaceOrRefused) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), kGood);
    const std::string fifo = folder.file("pipe.svg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = readFile(fifo); });
    const auto drawn = runTool({folder.file("chart.json"), "-o", fifo});
    reader.join();
    EXPECT_EQ(drawn.exitStatus, 0) << drawn.err;
    EXPECT_EQ(read.rfind("<?xml", 0), 0u);
    EXPECT_NE(read.find("</svg>"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    // Device nodes as targets only, each still a character device afterwards;
    // a name without a picture's extension takes --format.
    const std::vector<std::tuple<const char*, const char*, int, std::string>> devices = {
        {"/dev/null", "png", 0, ""},
        {"/dev/null", "pdf", 0, ""},
        {"/dev/full", "png", 1, "pie-render: cannot write /dev/full: No space left on device\n"},
        {"/dev/full", "svg", 1, "pie-render: cannot write /dev/full: No space left on device\n"},
    };
    for (const auto& [device, format, exitStatus, err] : devices) {
        const auto result = runTool({folder.file("chart.json"), "-o", device, "--format", format});
        EXPECT_EQ(result.exitStatus, exitStatus) << device << " " << format << ": " << result.err;
        EXPECT_EQ(result.err, err);
        EXPECT_TRUE(isCharacterDevice(device)) << device;
    }
    // Through a link the device is written, the link kept.
    const std::string link = folder.file("null.png");
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
    EXPECT_EQ(runTool({folder.file("chart.json"), "-o", link}).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(isCharacterDevice("/dev/null"));

    const std::string socketPath = folder.file("socket.png");
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const auto refused = runTool({folder.file("chart.json"), "-o", socketPath});
    close(listening);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "pie-render: cannot write " + socketPath +
                               ": it is a socket (pictures are written to files, fifos and character devices)\n");
    ASSERT_EQ(stat(socketPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart.json", "null.png", "pipe.svg", "socket.png"}));
}

// The hidden temporary beside a picture fits wherever the picture's name
// does: names up to the longest a folder takes are drawn, one byte more is
// refused by name.
TEST(Streams, NamesUpToTheLongestAFolderTakesAreDrawn) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), kGood);
    std::filesystem::create_directory(folder.file("out"));
    const std::size_t longest = std::size_t(pathconf(folder.path().c_str(), _PC_NAME_MAX));
    for (const std::size_t length : {longest - 8, longest - 7, longest - 1, longest}) {
        for (const char* extension : {".png", ".svg"}) {
            // A name of multi-byte characters, cut where the temporary's would be.
            std::string name;
            while (name.size() + 2 + 4 <= length) name += "\xC3\xA9";
            name.resize(length - 4, 'x');
            name += extension;
            const std::string output = folder.file("out/" + name);
            const auto result = runTool({folder.file("chart.json"), "-o", output});
            EXPECT_EQ(result.exitStatus, 0) << length << ": " << result.err;
            std::vector<std::string> written;
            for (const auto& entry : std::filesystem::directory_iterator(folder.file("out")))
                written.push_back(entry.path().filename());
            EXPECT_EQ(written, std::vector<std::string>{name}) << length;
            std::filesystem::remove(output);
        }
    }
    const std::string tooLong = folder.file("out/" + std::string(longest - 3, 'a') + ".png");
    const auto refused = runTool({folder.file("chart.json"), "-o", tooLong});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "pie-render: cannot write " + tooLong + ": File name too long\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("out")));
}

// A chart large enough that drawing it takes a while: the temporary exists
// for long enough to be seen and the signal sent.
std::string slowChart() {
    std::string categories, values;
    for (int i = 0; i < 20000; ++i) {
        // The comma goes in front of each name but the first, giving "s0","s1","s2", because JSON
        // allows none after the last. The number keeps the 20,000 names distinct.
        categories += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
        values += i ? ",1" : "1";
    }
    return "{\"width\": 3000, \"height\": 3000, \"categories\": [" + categories +
           "], \"series\": [{\"values\": [" + values + "]}]}";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, GCC by defining __SANITIZE_ADDRESS__. The test for
// __has_feature stands on a line of its own because a compiler without it could not parse the
// call. Should both branches apply, defining the macro twice with the same value is allowed.
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#endif

// Four 8000 x 8000 PNGs (about 450 MB each to draw) at -j 4 in 1.4 GB of
// address space: the batch's budget (half of it) has them take turns, and
// every one is drawn (before, three failed for want of memory).
TEST(Batch, LargePicturesTakeTurnsWithinTheMemoryBudget) {
#ifdef UNDER_ADDRESS_SANITIZER
    // GTEST_SKIP() returns from the test here; the rest is still compiled but does not run.
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    ScratchFolder folder;
    std::vector<std::string> arguments;
    for (int i = 0; i < 4; ++i) {
        arguments.push_back(folder.file("big" + std::to_string(i) + ".json"));
        writeFile(arguments.back(), R"({"width": 8000, "height": 8000, "labels": {"percent": true},
            "categories": ["North", "South", "East"], "series": [{"values": [5, 3, 2]}]})");
    }
    for (const std::string& option : {std::string("--out-dir"), folder.file("out"), std::string("-j"), std::string("4")})
        arguments.push_back(option);
    // 1400 << 20 is 1,468,006,400 bytes, so the budget is at most half, 734,003,200. pictureCost()
    // counts 8000 x 8000 x 8 = 512,000,000 for each picture; two would need 1,024,000,000, so the
    // second has to wait for the first to be released.
    const Spawned spawned = spawnTool(arguments, "", "", folder.file("err"), 0, true, false, 1400L << 20);
    EXPECT_EQ(spawned.exitStatus, 0) << readFile(folder.file("err"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pie_render_test::fileExists(folder.file("out/big" + std::to_string(i) + ".png"))) << i;
}

// A CSV of `rows` categories in one labelled pie.
std::string rowsCsv(int rows) {
    std::string text = "Name,Value\n";
    for (int i = 0; i < rows; ++i) text += "c" + std::to_string(i) + "," + std::to_string(i % 97 + 1) + "\n";
    return text;
}

// Under an address-space limit swept from tight to ample, every run is
// drawn or says it is out of memory (exit 1): never a crash or an abort in
// the host's clean-up (a destructor that allocated, a double free), never
// "the plug-in could not create the chart" for the host's want of memory.
TEST(Memory, RunningOutIsSaidAtEveryLimit) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    ScratchFolder folder;
    writeFile(folder.file("rows.csv"), rowsCsv(100000));
    int drawn = 0, shortOfMemory = 0;
    for (long megabytes = 40; megabytes <= 760; megabytes += 40) {
        const Spawned spawned = spawnTool({folder.file("rows.csv"), "-o", folder.file("rows.png")}, "", "",
                                          folder.file("err"), 0, true, false, megabytes << 20);
        const std::string err = readFile(folder.file("err"));
        if (spawned.exitStatus == 0) {
            ++drawn;
            std::filesystem::remove(folder.file("rows.png"));
            continue;
        }
        ++shortOfMemory;
        EXPECT_EQ(spawned.exitStatus, 1) << megabytes << " MB: " << err;
        EXPECT_EQ(err.rfind("pie-render: out of memory", 0), 0u) << megabytes << " MB: " << err;
        EXPECT_FALSE(pie_render_test::fileExists(folder.file("rows.png"))) << megabytes;
    }
    EXPECT_GT(shortOfMemory, 0);
    EXPECT_GT(drawn, 0);
}

// A batch's budget counts each document's expected memory (its slices and
// labels, not only its pixels) before the document is served: four large
// CSVs at -j 4 under a limit that holds one at a time are all drawn, one
// after the other.
TEST(Batch, LargeDocumentsTakeTurnsWithinTheMemoryBudget) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    ScratchFolder folder;
    std::vector<std::string> arguments;
    const std::string csv = rowsCsv(100000);
    for (int i = 0; i < 4; ++i) {
        arguments.push_back(folder.file("rows" + std::to_string(i) + ".csv"));
        writeFile(arguments.back(), csv);
    }
    for (const std::string& option : {std::string("--out-dir"), folder.file("out"), std::string("-j"), std::string("4")})
        arguments.push_back(option);
    const Spawned spawned = spawnTool(arguments, "", "", folder.file("err"), 0, true, false, 750L << 20);
    EXPECT_EQ(spawned.exitStatus, 0) << readFile(folder.file("err"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pie_render_test::fileExists(folder.file("out/rows" + std::to_string(i) + ".png"))) << i;
}

// A document expected to need more than there is fails before it is served,
// naming what it would take.
TEST(Batch, ADocumentBeyondTheMemoryLeftNamesWhatItNeeds) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    ScratchFolder folder;
    writeFile(folder.file("rows.csv"), rowsCsv(200000));
    const Spawned spawned = spawnTool({folder.file("rows.csv"), "--out-dir", folder.file("out")}, "", "",
                                      folder.file("err"), 0, true, false, 500L << 20);
    EXPECT_EQ(spawned.exitStatus, 2);
    EXPECT_EQ(readFile(folder.file("err")),
              folder.file("rows.csv") +
                  ": out of memory: about 716 MiB needed (200000 slices (229 MiB), 200000 labelled (325 MiB), "
                  "640 x 480 pixels (3 MiB), 160 MiB for the text and drawing libraries), less is left\n");
}

TEST(Interrupted, ASignalWhileDrawingRemovesTheTemporary) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), slowChart());
    // Made beforehand because is_empty() throws on a path that does not exist, and kept for this
    // output alone, so the first thing to appear in it is the temporary.
    std::filesystem::create_directory(folder.file("out"));
    for (int signal : {SIGTERM, SIGINT}) {
        const Spawned spawned = spawnTool({folder.file("chart.json"), "-o", folder.file("out/chart.png")}, "",
                                          "", folder.file("err"), 0, false);
        bool seen = false;
        // Polls up to 20,000 times with half a millisecond between, so at least ten seconds pass
        // before it gives up. Sending the signal before a file exists would test nothing.
        for (int i = 0; i < 20000 && !seen; ++i) {
            seen = !std::filesystem::is_empty(folder.file("out"));
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_TRUE(seen) << "the temporary never appeared";
        kill(spawned.pid, signal);
        int status = 0;
        waitpid(spawned.pid, &status, 0);
        // Drawing had not finished: the signal ended it, and took the temporary.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the chart was drawn before the signal came";
        // WIFSIGNALED holds only when the signal itself ended the process. A tool that caught it,
        // tidied up and called exit() would fail the assertion above, even with an empty folder.
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("out"))) << signal;
    }
}

// Batches of 3,000 pictures at -j 16, each ended by a signal sent `sends`
// times back to back, in the thick of it: sixteen threads creating
// temporaries while the signal lands on one of them. None may create one
// after the handler has looked, and a repeat of the signal arriving on
// another thread while the handler removes them must not end the process
// first.
void expectBatchesEndedByASignalLeaveNoTemporary(int sends) {
    ScratchFolder folder;
    std::vector<std::string> arguments;
    for (int i = 0; i < 3000; ++i) {
        arguments.push_back(folder.file("doc" + std::to_string(i) + ".json"));
        writeFile(arguments.back(), kGood);
    }
    for (const std::string& option : {std::string("--out-dir"), folder.file("out"), std::string("-j"), std::string("16")})
        arguments.push_back(option);
    // Made before the tool starts, since the polling below calls is_empty() on it at once and
    // would throw if it were not there yet.
    std::filesystem::create_directory(folder.file("out"));
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds give SIGINT and SIGTERM seven turns each and SIGHUP six.
        const int signal = signals[round % 3];
        const Spawned spawned = spawnTool(arguments, "", "", folder.file("err"), 0, false);
        // Some pictures written, most still to come.
        for (int i = 0; i < 20000 && std::filesystem::is_empty(folder.file("out")); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Waits 0 to 4 milliseconds more, so the signal lands at different moments of the batch.
        // As 3 and 5 share no factor, the first fifteen rounds pair each signal with each delay
        // once.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
        // The child is not waited for until after the loop, so its pid stays taken even if an
        // earlier signal has already ended it, and the later ones cannot reach another process.
        for (int i = 0; i < sends; ++i) kill(spawned.pid, signal);
        int status = 0;
        waitpid(spawned.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before the signal came";
        EXPECT_EQ(WTERMSIG(status), signal) << "round " << round;
        std::vector<std::string> hidden;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("out"))) {
            const std::string name = entry.path().filename().string();
            // A leading dot marks a temporary. Finished pictures may remain, as the batch was cut
            // off midway; they are removed along with the rest, because the next round's polling
            // depends on an empty folder.
            if (name[0] == '.') hidden.push_back(name);
            std::filesystem::remove(entry.path());
        }
        // The message after << is evaluated only when the check fails, so hidden.front() is
        // reached only when hidden holds a name.
        EXPECT_TRUE(hidden.empty()) << "round " << round << ", signal " << signal << ": "
                                    << hidden.size() << " left, such as " << hidden.front();
    }
}

TEST(Interrupted, ASignalDuringABatchOnManyThreadsLeavesNoTemporary) {
    expectBatchesEndedByASignalLeaveNoTemporary(1);
}

// Sent five times: pressed again, or sent by more than one sender.
TEST(Interrupted, ASignalRepeatedDuringABatchLeavesNoTemporary) {
    expectBatchesEndedByASignalLeaveNoTemporary(5);
}

TEST(Interrupted, AFileSizeLimitLeavesNothingBeside) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), slowChart());
    std::filesystem::create_directory(folder.file("out"));
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf"}) {
        // The limit of 4096 bytes has to be below the size of the picture in each of the three
        // formats, or the tool would finish and exit with 0. SIGXFSZ is not ignored here, so the
        // write that passes the limit raises it and spawnTool() reports 128 plus its number.
        const Spawned spawned = spawnTool({folder.file("chart.json"), "-o", folder.file(std::string("out/") + name)},
                                          "", "", folder.file("err"), 4096);
        EXPECT_EQ(spawned.exitStatus, 128 + SIGXFSZ) << name;
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("out"))) << name;
    }
}

TEST(Interrupted, AWriteErrorNamesTheOutputNotTheTemporary) {
    ScratchFolder folder;
    writeFile(folder.file("chart.json"), kGood);
    std::filesystem::create_directory(folder.file("out"));
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf"}) {
        const std::string output = folder.file(std::string("out/") + name);
        // The limit holds for the error file as well, so the whole message must fit into 100
        // bytes. Its fixed text and newline take 42, which leaves 58 for the output's path; a
        // longer scratch path would cut the message short.
        const Spawned spawned = spawnTool({folder.file("chart.json"), "-o", output}, "", "",
                                          folder.file("err"), 100, true, true);
        EXPECT_EQ(spawned.exitStatus, 1) << name;
        // Compared whole, so a temporary's name anywhere in the message would fail the test.
        EXPECT_EQ(readFile(folder.file("err")), "pie-render: cannot write " + output + ": File too large\n");
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("out"))) << name;
    }
}

}  // namespace
