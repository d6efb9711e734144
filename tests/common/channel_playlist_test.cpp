#include "common/channel_playlist.h"
#include "common/stream_url.h"
#include "support/iptv_playlist.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace kelbo;
using kelbo::testing::iptvPlaylist;
using kelbo::testing::lineOf;
using kelbo::testing::TempDir;
using kelbo::testing::writeFile;

namespace {

const char kPlaylist[] =
    "#EXTM3U x-tvg-url=\"http://example.net/guide.xml\"\n"
    "#EXTINF:-1 tvg-id=\"one.uk\" tvg-chno=\"101\" tvg-name=\"One\" group-title=\"UK, Main\",One HD\n"
    "http://example.net/one.m3u8\n"
    "#EXTINF:-1 tvg-id=\"two.uk\" tvg-name=\"Two\",Two\n"
    "#EXTVLCOPT:http-user-agent=Kelbo\n"
    "udp://239.0.0.2:1234\n"
    "#EXTINF:-1 tvg-chno=\"007\",Film Four\n"
    "rtsp://example.net/film4\n";

}  // namespace

TEST(ChannelPlaylist, ReadsEntriesWithTheirAttributesAndPositions) {
    const auto entries = parseM3u(kPlaylist);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (PlaylistEntry{"One HD", "http://example.net/one.m3u8", "one.uk", "101", "One", 1, 2, {}}));
    // A directive between EXTINF and the URL belongs to the same entry.
    EXPECT_EQ(entries[1].url, "udp://239.0.0.2:1234");
    EXPECT_EQ(entries[1].name, "Two");
    EXPECT_EQ(entries[1].line, 4) << "where its EXTINF line is";
    EXPECT_EQ(entries[1].http.userAgent, "Kelbo");
    EXPECT_EQ(entries[1].tvgChno, "");
    EXPECT_EQ(entries[1].channelNumber(), "2") << "no tvg-chno: the entry's position";
    EXPECT_EQ(entries[2].channelNumber(), "007");
}

TEST(ChannelPlaylist, ToleratesBomCrLfBlankLinesAndMissingAttributes) {
    const std::string text =
        "\xEF\xBB\xBF#EXTM3U\r\n\r\n#EXTINF:-1,Plain\r\nhttp://a/plain.ts\r\n"
        "#EXTINF:-1 tvg-chno=5 tvg-id=\"\",  Unquoted  \r\nhttp://a/five.ts\r\n";
    const auto entries = parseM3u(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Plain");
    EXPECT_EQ(entries[0].url, "http://a/plain.ts") << "no CR left on the URL";
    EXPECT_EQ(entries[0].tvgId, "");
    EXPECT_EQ(entries[1].tvgChno, "5");
    EXPECT_EQ(entries[1].name, "Unquoted");
}

TEST(ChannelPlaylist, SkipsMalformedLines) {
    const std::string text =
        "#EXTINF:-1 tvg-chno=\"1\" no comma here\n"  // unreadable: its URL stands alone
        "http://a/orphan.ts\n"
        "#EXTINF:-1 tvg-name=\"A, B\",Comma \"inside\"\n"  // comma inside quotes is not the split
        "http://a/ab.ts\n"
        "#EXTINF:-1,Dangling\n";  // no URL follows
    const auto entries = parseM3u(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "") << "a URL alone has no name";
    EXPECT_EQ(entries[0].url, "http://a/orphan.ts");
    EXPECT_EQ(entries[0].line, 2);
    EXPECT_EQ(entries[0].tvgChno, "");
    EXPECT_EQ(entries[1].tvgName, "A, B");
    EXPECT_EQ(entries[1].name, "Comma \"inside\"");
    EXPECT_TRUE(parseM3u("").empty());
}

TEST(ChannelPlaylist, KeepsWhetherAnEntryIsRadio) {
    const auto entries = parseM3u("#EXTINF:-1 tvg-id=\"eins.de\" radio=\"true\",Eins\nhttp://a/1.mp3\n#EXTINF:-1 radio=TRUE,Zwei\n"
                                  "http://a/2.aac\n#EXTINF:-1 radio=\"false\",Drei\nhttp://a/3.ts\n"
                                  "#EXTINF:-1 tvg-name=\"radio=true\",Vier\nhttp://a/4.ts\n");  // a name, not radio
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(entries[i].radio, i < 2) << entries[i].name;
}

TEST(ChannelPlaylist, ReadsAFileAndSaysWhenItCannot) {
    TempDir dir;
    writeFile(dir / "tv.m3u", kPlaylist);
    const auto entries = readM3uFile((dir / "tv.m3u").string());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 3u);
    EXPECT_FALSE(readM3uFile((dir / "missing.m3u").string()));
}

TEST(StreamUrl, KnowsTheSchemesItReads) {
    for (const char* url : {"http://a/b.ts", "HTTPS://a/b.m3u8", "rtsp://a:554/x", "udp://@239.0.0.1:1234",
                            "rtp://127.0.0.1:5004", "rtsps://a/x"})
        EXPECT_TRUE(isStreamUrl(url)) << url;
    for (const char* text : {"", "test", "file:/tmp/a.ts", "/dev/video0", "http://", "ftp://a/b"})
        EXPECT_FALSE(isStreamUrl(text)) << text;
}

// The three ways playlists give a server's Referer and User-Agent, each
// for its own entry only: attributes on the EXTINF line, VLC's option
// lines, and the "|Header=value" suffix many players accept.
TEST(ChannelPlaylist, ReadsEachEntrysHttpOptions) {
    const std::string playlist = iptvPlaylist({
        "#EXTINF:-1 tvg-id=\"Attr.tv\" http-referrer=\"https://portal.example/tv/\" "
        "http-user-agent=\"Mozilla/5.0 (X11; Linux x86_64)\" group-title=\"News\",Attr TV (720p)\n"
        "https://a.example/attr/index.m3u8\n",
        "#EXTINF:-1 tvg-id=\"Vlc.tv\",Vlc TV [Not 24/7]\n"
        "#EXTVLCOPT:http-referrer=https://vlc.example/\n"
        "#KODIPROP:inputstream.adaptive.stream_headers=User-Agent=Kodi%2F20\n"
        "#EXTVLCOPT:http-user-agent=VLC/3.0.18 LibVLC/3.0.18\n"
        "#EXTVLCOPT:network-caching=1000\n"
        "http://b.example:8080/vlc.ts\n",
        "#EXTINF:-1 tvg-id=\"Bar.tv\",Bar TV\n"
        "http://c.example/bar/playlist.m3u8|User-Agent=Mozilla%2F5.0%20(Android%2010)"
        "&Referer=https%3A%2F%2Fbar.example%2F&X-Forwarded-For=203.0.113.7&origin=https://bar.example\n",
        "#EXTINF:-1 tvg-id=\"Plain.tv\",Plain TV\nhttp://d.example/plain.ts\n",
    });
    const auto entries = parseM3u(playlist);
    ASSERT_GT(entries.size(), 300u);
    EXPECT_EQ(entries[0].url, "https://a.example/attr/index.m3u8");
    EXPECT_EQ(entries[0].http.referer, "https://portal.example/tv/");
    EXPECT_EQ(entries[0].http.userAgent, "Mozilla/5.0 (X11; Linux x86_64)");
    EXPECT_EQ(entries[0].name, "Attr TV (720p)");

    EXPECT_EQ(entries[1].url, "http://b.example:8080/vlc.ts");
    EXPECT_EQ(entries[1].http.referer, "https://vlc.example/");
    EXPECT_EQ(entries[1].http.userAgent, "VLC/3.0.18 LibVLC/3.0.18") << "KODIPROP lines are skipped";
    EXPECT_TRUE(entries[1].http.headers.empty());
    EXPECT_EQ(entries[1].line, lineOf(playlist, "Vlc TV"));

    EXPECT_EQ(entries[2].url, "http://c.example/bar/playlist.m3u8") << "the suffix is no part of the URL";
    EXPECT_EQ(entries[2].http.userAgent, "Mozilla/5.0 (Android 10)");
    EXPECT_EQ(entries[2].http.referer, "https://bar.example/");
    const std::vector<std::pair<std::string, std::string>> extra = {{"X-Forwarded-For", "203.0.113.7"},
                                                                    {"origin", "https://bar.example"}};
    EXPECT_EQ(entries[2].http.headers, extra);

    EXPECT_TRUE(entries[3].http.empty()) << "options belong to their own entry";
    // The filler's options are read as well, and none leaks into a URL.
    for (const auto& entry : entries) EXPECT_EQ(entry.url.find('|'), std::string::npos) << entry.url;
}

TEST(ChannelPlaylist, LaterOptionsOfAnEntryOverrideEarlierOnes) {
    const auto entries = parseM3u(
        "#EXTVLCOPT:http-user-agent=Before/1.0\n"
        "#EXTINF:-1 http-user-agent=\"Attribute/1.0\" http-referrer=\"https://attr.example/\",One\n"
        "#EXTVLCOPT:http-referer=https://vlc.example/\n"
        "http://a/one.ts|User-Agent=Suffix/1.0\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].http.userAgent, "Suffix/1.0");
    EXPECT_EQ(entries[0].http.referer, "https://vlc.example/");
}

// A header value comes from a stranger's playlist: it must never add header
// lines of its own (CR LF, raw or percent-encoded) or carry a bad name.
TEST(ChannelPlaylist, DropsHeaderValuesThatWouldInjectLines) {
    const auto entries = parseM3u(
        "#EXTINF:-1,One\n"
        "http://a/one.ts|User-Agent=Evil%0D%0AX-Injected:%201&Referer=https://ok.example/"
        "&Bad Name=1&X-Colon:=2&X-Nul=a%00b&X-Good=fine\n"
        "#EXTINF:-1 http-user-agent=\"Two\rX-Injected: 1\",Two\n"
        "#EXTVLCOPT:http-referrer=https://two.example/\rX-Injected: 2\n"
        "http://a/two.ts\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].http.userAgent, "");
    EXPECT_EQ(entries[0].http.referer, "https://ok.example/");
    const std::vector<std::pair<std::string, std::string>> good = {{"X-Good", "fine"}};
    EXPECT_EQ(entries[0].http.headers, good);
    EXPECT_TRUE(entries[1].http.empty());
    EXPECT_EQ(headerLines(entries[0].http), "X-Good: fine\r\n");
    // Options built by hand are checked again where they are sent.
    HttpOptions byHand;
    byHand.headers = {{"X-A", "1\r\nX-B: 2"}, {"X C", "3"}, {"X-D", "4"}};
    EXPECT_EQ(headerLines(byHand), "X-D: 4\r\n");
}

TEST(StreamUrl, SplitsPlayerSuffixesAndNamesHosts) {
    const StreamRequest plain = splitUrlOptions("http://a.example/x.ts");
    EXPECT_EQ(plain.url, "http://a.example/x.ts");
    EXPECT_TRUE(plain.http.empty());
    const StreamRequest odd = splitUrlOptions("http://a.example/x.ts|referrer=r&noequals&=empty&User-Agent=50%25%zz");
    EXPECT_EQ(odd.url, "http://a.example/x.ts");
    EXPECT_EQ(odd.http.referer, "r");
    EXPECT_EQ(odd.http.userAgent, "50%%zz") << "a bad escape stays as it is";
    EXPECT_TRUE(odd.http.headers.empty());

    EXPECT_EQ(urlHost("http://user:secret@example.net:8080/live/1.ts?token=x"), "example.net:8080");
    EXPECT_EQ(urlHost("https://cdn.example.net/a.m3u8"), "cdn.example.net");
    EXPECT_EQ(urlHost("udp://@239.0.0.1:1234"), "239.0.0.1:1234");
    EXPECT_EQ(urlHost("no url"), "");
}
