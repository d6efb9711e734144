// Channels of a real-world playlist recorded from servers that guard their
// streams as IPTV servers do (403 without the right Referer and
// User-Agent), and streams that cannot be opened at all.
#include "media/media_probe.h"
#include "stream_scheduling_rig.h"
#include "support/iptv_playlist.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace kelbo;
using namespace kelbo::testing;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

const char kAgent[] = "KelboTest/1.0 (X11; Linux)";
const char kReferer[] = "https://portal.example/live/";

class StreamPlaylistTest : public StreamSchedulingTest {
protected:
    // The guarded server's requests, one JSON object each.
    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> all;
        std::ifstream in(dir / "requests.log");
        for (std::string line; std::getline(in, line);) all.push_back(nlohmann::json::parse(line));
        return all;
    }
    // Requests whose path contains `part`, and how many of them carried the
    // browser-like headers the server needs.
    std::pair<int, int> requestsFor(const std::string& part, const std::string& token = "") const {
        int seen = 0, guarded = 0;
        for (const auto& request : requests()) {
            if (request["path"].get<std::string>().find(part) == std::string::npos) continue;
            ++seen;
            const auto& headers = request["headers"];
            if (headers.value("user-agent", "") == kAgent && headers.value("referer", "") == kReferer &&
                (token.empty() || headers.value("x-token", "") == token) && request["status"] == 200)
                ++guarded;
        }
        return {seen, guarded};
    }
    TestServer guardedServer(const fs::path& folder, int port, std::vector<std::string> more = {}) {
        std::vector<std::string> options = {"--need", std::string("User-Agent=") + kAgent, "--need",
                                            std::string("Referer=") + kReferer};
        options.insert(options.end(), more.begin(), more.end());
        return TestServer::guarded(folder, port, dir / "requests.log", options);
    }
    // Records the last seconds of the one-minute programme at `start`: the
    // recorder comes up when `span` less 2 s are left, and runs for `span`.
    void recordTheLastSeconds(int row, DateTime start, std::chrono::milliseconds span) {
        clock.set(toInstant(start) + 60s - span + 2s);
        run(span);
        EXPECT_EQ(listing.list().cell(row, Column::Status), "Recorded") << logHome.logText();
    }
    std::string noticeTexts() const {
        std::string all;
        for (const auto& shown : messages.shown) all += shown.title + ": " + shown.text + "\n";
        return all;
    }
};

}  // namespace

// The server refuses requests without its Referer and User-Agent; each of
// the three ways a playlist gives them gets the channel recorded.
TEST_F(StreamPlaylistTest, EachWayOfGivingHttpOptionsReachesTheServer) {
    ASSERT_TRUE(device);
    makeClip(dir / "bars.ts", 8);
    const int port = freePort();
    TestServer server = guardedServer(dir.path(), port);
    ASSERT_TRUE(server.running());
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/bars.ts";
    writeFile(dir / "tv.m3u",
              iptvPlaylist({}, {"#EXTINF:-1 tvg-id=\"Attr.tv\" http-referrer=\"" + std::string(kReferer) +
                                    "\" http-user-agent=\"" + kAgent + "\" group-title=\"News\",Attribute TV (720p)\n" +
                                    url + "?via=attribute\n",
                                "#EXTINF:-1 tvg-id=\"Option.tv\",Option TV [Not 24/7]\n"
                                "#EXTVLCOPT:http-user-agent=" + std::string(kAgent) + "\n"
                                "#KODIPROP:inputstream.adaptive.manifest_type=mpd\n"
                                "#EXTVLCOPT:http-referrer=" + kReferer + "\n" + url + "?via=option\n",
                                "#EXTINF:-1 tvg-id=\"Suffix.tv\",Suffix TV\n" + url +
                                    "?via=suffix|User-Agent=KelboTest%2F1.0%20(X11%3B%20Linux)"
                                    "&Referer=https%3A%2F%2Fportal.example%2Flive%2F\n"}));
    load({onChannel("ByAttribute", kEight, "0", "Attribute TV"),
          onChannel("ByOption", kEight.plusMinutes(2), "0", "Option TV"),
          onChannel("BySuffix", kEight.plusMinutes(4), "0", "Suffix TV")});
    recordTheLastSeconds(1, kEight, 5s);
    recordTheLastSeconds(2, kEight.plusMinutes(2), 5s);
    recordTheLastSeconds(3, kEight.plusMinutes(4), 5s);
    for (const char* programme : {"ByAttribute", "ByOption", "BySuffix"}) {
        const fs::path file = recorded(programme);
        ASSERT_FALSE(file.empty()) << programme;
        EXPECT_NEAR(probeMedia(file).duration, 3.0, 0.5) << programme;
    }
    for (const char* via : {"via=attribute", "via=option", "via=suffix"}) {
        const auto [seen, guarded] = requestsFor(via);
        EXPECT_GE(seen, 1) << via;
        EXPECT_EQ(guarded, seen) << via << ": every request with the entry's options";
    }
    EXPECT_EQ(requestsFor("Agent").first, 0) << "the suffix never reaches the server as a path";
}

// FFmpeg's HLS reader fetches the playlist and each segment with the
// entry's options, an extra header of the suffix included.
TEST_F(StreamPlaylistTest, AnHlsChannelsPlaylistAndSegmentsCarryTheOptions) {
    ASSERT_TRUE(device);
    makeClip(dir / "bars.ts", 12);
    fs::create_directories(dir / "hls");
    makeHls(dir / "bars.ts", dir / "hls", "channel");
    const int port = freePort();
    TestServer server = guardedServer(dir / "hls", port, {"--need", "X-Token=s3cr%t"});
    ASSERT_TRUE(server.running());
    writeFile(dir / "tv.m3u", iptvPlaylist({"#EXTINF:-1 tvg-id=\"Hls.tv\" tvg-chno=\"12\",HLS TV HD\n"
                                            "#EXTVLCOPT:http-referrer=" + std::string(kReferer) + "\n"
                                            "http://127.0.0.1:" + std::to_string(port) +
                                            "/channel.m3u8|User-Agent=KelboTest%2F1.0%20(X11%3B%20Linux)"
                                            "&X-Token=s3cr%25t\n"}));
    load({onChannel("Segments", kEight, "12", "HLS TV")});
    recordTheLastSeconds(1, kEight, 7s);
    const fs::path file = recorded("Segments");
    ASSERT_FALSE(file.empty());
    EXPECT_NEAR(probeMedia(file).duration, 5.0, 0.5);
    const auto playlist = requestsFor("channel.m3u8", "s3cr%t");
    EXPECT_GE(playlist.first, 1);
    EXPECT_EQ(playlist.second, playlist.first);
    const auto segments = requestsFor(".ts", "s3cr%t");
    EXPECT_GE(segments.first, 2) << "the recording runs across segments";
    EXPECT_EQ(segments.second, segments.first) << "every segment with the entry's options";
}

// A connection that drops is opened again with the same options, and the
// recording goes on in the same file.
TEST_F(StreamPlaylistTest, AReconnectionSendsTheSameOptions) {
    ASSERT_TRUE(device);
    makeClip(dir / "bars.ts", 15);
    const int port = freePort();
    // About 1.5 s of the stream per connection.
    TestServer server = guardedServer(dir.path(), port, {"--cut", "180000"});
    ASSERT_TRUE(server.running());
    writeFile(dir / "tv.m3u", "#EXTM3U\n#EXTINF:-1 tvg-chno=\"3\" http-user-agent=\"" + std::string(kAgent) +
                                  "\",Three\n#EXTVLCOPT:http-referrer=" + kReferer + "\nhttp://127.0.0.1:" +
                                  std::to_string(port) + "/bars.ts\n");
    load({onChannel("Dropping", kEight, "3", "Three")});
    recordTheLastSeconds(1, kEight, 10s);
    const auto [seen, guarded] = requestsFor("bars.ts");
    EXPECT_GE(seen, 2) << "opened again after the drop";
    EXPECT_EQ(guarded, seen);
    EXPECT_NE(logHome.logText().find("was lost"), std::string::npos);
}

// A channel whose server refuses Kelbo: the notice names the channel, the
// host and the server's answer, once; the starts back off instead of
// asking the server every second for the whole programme.
TEST_F(StreamPlaylistTest, ARefusedStreamIsToldWithHostAndReasonAndAskedLessOften) {
    ASSERT_TRUE(device);
    makeClip(dir / "bars.ts", 5);
    const int port = freePort();
    TestServer server = guardedServer(dir.path(), port);
    ASSERT_TRUE(server.running());
    writeFile(dir / "tv.m3u", iptvPlaylist({"#EXTINF:-1 tvg-id=\"Guarded.tv\",Guarded TV\nhttp://127.0.0.1:" +
                                            std::to_string(port) + "/bars.ts\n"}));
    load({onChannel("Refused", kEight, "0", "Guarded TV")});
    clock.set(toInstant(kEight) + 1s);
    run(14s);
    EXPECT_EQ(listing.list().cell(1, Column::Status), "Failed");
    ASSERT_EQ(messages.shown.size(), 1u) << noticeTexts();
    EXPECT_EQ(messages.shown[0].title, "No video Source Detected");
    EXPECT_EQ(messages.shown[0].text,
              "Cannot record \"Refused\" on Guarded TV: the stream at 127.0.0.1:" + std::to_string(port) +
                  " cannot be opened: Server returned 403 Forbidden (access denied). It is tried again at least "
                  "every 10 s while the programme is on.");
    // Asked at 0, 2, 5 and 10 s, where every second would be a dozen times.
    const int asked = requestsFor("bars.ts").first;
    EXPECT_GE(asked, 3);
    EXPECT_LE(asked, 5);
    EXPECT_TRUE(recorded("Refused").empty());
}

TEST_F(StreamPlaylistTest, ARefusedConnectionAndAnUnknownHostAreToldAsSuch) {
    ASSERT_TRUE(device);
    const int closed = freePort();
    writeFile(dir / "tv.m3u", "#EXTM3U\n#EXTINF:-1,Closed TV\nhttp://127.0.0.1:" + std::to_string(closed) +
                                  "/live.ts\n#EXTINF:-1,Unknown TV\nhttp://user:password@nowhere.invalid/live.ts\n");
    load({onChannel("Closed", kEight, "1", "Closed TV"), onChannel("Unknown", kEight.plusMinutes(2), "2", "Unknown TV")});
    clock.set(toInstant(kEight) + 1s);
    run(3s);
    clock.set(toInstant(kEight.plusMinutes(2)) + 1s);
    run(3s);
    ASSERT_EQ(messages.shown.size(), 2u) << noticeTexts();
    EXPECT_NE(messages.shown[0].text.find("\"Closed\" on Closed TV: the stream at 127.0.0.1:" +
                                          std::to_string(closed) + " cannot be opened: Connection refused"),
              std::string::npos)
        << messages.shown[0].text;
    EXPECT_NE(messages.shown[1].text.find("\"Unknown\" on Unknown TV: the stream at nowhere.invalid cannot be "
                                          "opened: Failed to resolve hostname nowhere.invalid"),
              std::string::npos)
        << messages.shown[1].text;
    EXPECT_EQ(noticeTexts().find("password"), std::string::npos) << "credentials are not shown";
}

// A server that takes the connection and never answers.
TEST_F(StreamPlaylistTest, AServerThatNeverAnswersIsToldAsATimeOut) {
    ASSERT_TRUE(device);
    const int port = freePort();
    TestServer server = TestServer::guarded(dir.path(), port, dir / "requests.log", {"--stall"});
    ASSERT_TRUE(server.running());
    writeFile(dir / "tv.m3u", "#EXTM3U\n#EXTINF:-1 tvg-chno=\"9\",Silent TV\nhttp://127.0.0.1:" +
                                  std::to_string(port) + "/live.ts\n");
    load({onChannel("Silent", kEight, "9", "Silent TV")});
    clock.set(toInstant(kEight) + 1s);
    run(8s);
    ASSERT_EQ(messages.shown.size(), 1u) << noticeTexts();
    EXPECT_NE(messages.shown[0].text.find("the stream at 127.0.0.1:" + std::to_string(port) +
                                          " cannot be opened: no data for 5.0 s"),
              std::string::npos)
        << messages.shown[0].text;
}
