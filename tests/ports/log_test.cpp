// The recorder's log: where it goes, what a line holds, its bounded size,
// and the rewrites of the schedule that it records.
#include "recorder/ports/log.h"
#include "recorder/schedule/schedule_document.h"
#include "support/recording_message_boxes.h"
#include "support/schedule_text.h"
#include "support/scoped_state_home.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <chrono>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kelbo;
using namespace kelbo::testing;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Log, WritesTimedLinesUnderTheStateHomeAndFollowsItsChange) {
    std::filesystem::path first;
    {
        ScopedStateHome state;
        first = state.logFile();
        EXPECT_EQ(log::logFile(), first);
        log::info("Recording started");
        log::warn("Pictures skipped: 3");
        log::error("Write failed: No space left on device");
        const auto lines = linesOf(state.logText());
        ASSERT_EQ(lines.size(), 3u) << state.logText();
        const std::regex timed(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\w+)\] (.*))");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, timed)) << lines[0];
        EXPECT_EQ(m[1], "info");
        EXPECT_EQ(m[2], "Recording started");
        ASSERT_TRUE(std::regex_match(lines[1], m, timed)) << lines[1];
        EXPECT_EQ(m[1], "warning");
        ASSERT_TRUE(std::regex_match(lines[2], m, timed)) << lines[2];
        EXPECT_EQ(m[1], "error");
        EXPECT_EQ(m[2], "Write failed: No space left on device");
    }
    ScopedStateHome second;
    log::info("After the change");
    EXPECT_NE(second.logText().find("After the change"), std::string::npos);
}

TEST(Log, DefaultsToTheUsersLocalStateFolder) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string old = saved ? saved : "";
    ::unsetenv("XDG_STATE_HOME");
    const auto file = log::logFile();
    if (saved) ::setenv("XDG_STATE_HOME", old.c_str(), 1);
    EXPECT_EQ(file, std::filesystem::path(std::getenv("HOME")) / ".local/state/kelbo/kelbo.log");
}

TEST(Log, StaysWithinABoundedSizeByRotating) {
    ScopedStateHome state;
    const std::string line(1000, 'x');
    for (int i = 0; i < 6000; ++i) log::info(line);  // about 6 MB
    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(state.logFile().parent_path())) {
        EXPECT_LE(entry.file_size(), 1024u * 1024u + 2048u) << entry.path();
        total += entry.file_size();
        ++files;
    }
    EXPECT_LE(files, 4);
    EXPECT_LE(total, 4u * (1024u * 1024u + 2048u));
    EXPECT_GE(total, 3u * 1024u * 1024u) << "older lines are kept in the rotated files";
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    ScopedStateHome state;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    const auto lines = linesOf(state.logText());
    ASSERT_EQ(lines.size(), 2000u);
    const std::regex whole(R"(.*\[info\] thread \d line \d+)");
    for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

TEST(Log, ScheduleRewritesAreLoggedAndAFailureIsANoticeWithItsReason) {
    ScopedStateHome state;
    TempDir dir;
    LiveSettings settings;
    settings.ScheduleFile = (dir / "KelboSchedule.txt").string();
    RecordingMessageBoxes messages;
    ScheduleDocument document(settings, messages);
    GuideRecord record;
    writeFile(dir / "KelboSchedule.txt", record.text());
    document.Load_Schedule();
    document.schedule().listAll();

    ASSERT_TRUE(document.Write_Schedule());
    EXPECT_NE(state.logText().find("[info] Schedule written to " + settings.ScheduleFile + " (1 programmes)"),
              std::string::npos)
        << state.logText();

    settings.ScheduleFile = (dir / "missing" / "s.txt").string();
    EXPECT_FALSE(document.Write_Schedule());
    EXPECT_NE(state.logText().find("[error] Schedule not written to " + settings.ScheduleFile + ": "),
              std::string::npos)
        << state.logText();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Error writing schedule");
    EXPECT_TRUE(messages.shown[0].notice) << "a rewrite from the tick must not wait for the user";
}

// The log names streams, which often carry an IPTV subscription's password,
// and keeps text from guides and stream servers.
TEST(Log, IsTheUsersAloneMasksSecretsAndEscapesControlCharacters) {
    ScopedStateHome state;
    log::info("Channel 5 \"Film\" is http://me:s3cret@tv.example/live.m3u8?token=abc123&quality=hd");
    log::info("Recording \"\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31m\" into /m/x.mpg");
    struct stat st {};
    ASSERT_EQ(::stat(state.logFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = state.logText();
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
    EXPECT_NE(text.find("http://me:***@tv.example/live.m3u8?token=***&quality=hd"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << "no escape sequence reaches a terminal";
    EXPECT_NE(text.find("\\x1b]0;owned\\x07\\x1b[2J\\u009b31m"), std::string::npos) << text;
}

TEST(Log, AFloodOfOneKindOfErrorIsWrittenOnceASecondWithACount) {
    ScopedStateHome state;
    for (int i = 0; i < 500; ++i)
        log::errorOften("concealing %d DC errors", "FFmpeg: concealing " + std::to_string(i) + " DC errors");
    log::errorOften("other", "FFmpeg: another kind");
    auto lines = linesOf(state.logText());
    ASSERT_EQ(lines.size(), 2u) << state.logText();
    EXPECT_NE(lines[0].find("concealing 0 DC errors"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    log::errorOften("concealing %d DC errors", "FFmpeg: concealing 7 DC errors");
    lines = linesOf(state.logText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("concealing 7 DC errors (499 more like it"), std::string::npos) << lines[2];
}

TEST(Log, WithoutHomeItStaysOutOfSharedFolders) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string oldState = savedState ? savedState : "", oldHome = savedHome ? savedHome : "";
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    const auto file = log::logFile();
    if (savedState) ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    if (savedHome) ::setenv("HOME", oldHome.c_str(), 1);
    EXPECT_EQ(file.string().rfind("/tmp", 0), std::string::npos) << file;
    if (!file.empty()) {
        EXPECT_EQ(file.string().rfind(::getpwuid(::getuid())->pw_dir, 0), 0u) << file;
    }
}

// A recorder left running for months has a long log: one part's lines can
// be picked out, and details are there only when asked for.
TEST(Log, LinesNameTheirAreaAndDetailsFollowKelboDebug) {
    ScopedStateHome state;
    const char* saved = std::getenv("KELBO_DEBUG");
    const std::string old = saved ? saved : "";
    ::unsetenv("KELBO_DEBUG");
    log::info("Recording started");
    log::warn(log::Area::Stream, "The stream http://tv.example/1.ts was lost");
    log::debug(log::Area::Stream, "not asked for");
    ::setenv("KELBO_DEBUG", "recording, stream", 1);
    log::debug(log::Area::Stream, "Opening the stream http://tv.example/1.ts");
    log::debug(log::Area::Commands, "not named");
    ::setenv("KELBO_DEBUG", "all", 1);
    log::debug(log::Area::Commands, "Request: status");
    ::setenv("KELBO_DEBUG", "streams", 1);
    log::debug(log::Area::Stream, "a word that only begins like the area");
    if (saved) ::setenv("KELBO_DEBUG", old.c_str(), 1);
    else ::unsetenv("KELBO_DEBUG");

    const auto lines = linesOf(state.logText());
    ASSERT_EQ(lines.size(), 4u) << state.logText();
    const std::regex timed(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (?:(\w+) )?\[(\w+)\] (.*))");
    const std::string expected[][3] = {{"", "info", "Recording started"},
                                       {"stream", "warning", "The stream http://tv.example/1.ts was lost"},
                                       {"stream", "debug", "Opening the stream http://tv.example/1.ts"},
                                       {"commands", "debug", "Request: status"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, timed)) << lines[i];
        EXPECT_EQ(m[1], expected[i][0]) << lines[i];
        EXPECT_EQ(m[2], expected[i][1]) << lines[i];
        EXPECT_EQ(m[3], expected[i][2]) << lines[i];
    }
}
