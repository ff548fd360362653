// SPDX-License-Identifier: MIT
// The firefox style: our file is opened as Firefox opens it (support/mozlz4_file.h) and its
// JSON is read with our reader.
#include "export/firefox_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "export/export_writer.h"
#include "platform/mozlz4.h"
#include "export_test_support.h"
#include "json_printing.h"
#include "platform/json_reader.h"
#include "support/json_fixtures.h"
#include "support/mozlz4_file.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace pellora::exporting {
namespace {

using json::Array;
using json::makeObject;
using json::Value;
using pellora::testing::openMozLz4;
using testing::flaggedTab;
using testing::record;
using testing::tab;
using testing::window;

// The helper returns a value, so it cannot use ASSERT, which needs a void function. It records the
// failure and returns an empty value, which then also fails the caller's comparison.
Value firefoxSession(const std::vector<Value>& records) {
    const Result<std::string> text = openMozLz4(renderExportText(ExportStyle::Firefox, records));
    EXPECT_TRUE(text.ok()) << text.reason();
    if (!text) return {};
    Result<Value> parsed = json::parse(text.value());
    EXPECT_TRUE(parsed.ok()) << parsed.reason() << "\n" << text.value();
    return parsed ? std::move(parsed).value() : Value();
}

// The expected form of one tab: a single history entry, so "index", which counts from 1, is 1.
// Without a title the member is left out, not written as an empty string.
Value firefoxTab(Value url, std::optional<Value> title, bool pinned) {
    json::Object entry{{"url", std::move(url)}};
    if (title) entry.push_back({"title", std::move(*title)});
    entry.push_back({"triggeringPrincipal_base64", R"({"3":{}})"});
    return makeObject({{"entries", Array{Value(std::move(entry))}}, {"index", 1}, {"pinned", pinned}, {"hidden", false}});
}

// `selected` is the place of the selected tab counted from 1, in the order of `tabs`.
Value firefoxWindow(Array tabs, int selected) {
    return makeObject({{"tabs", Value(std::move(tabs))}, {"selected", selected}, {"_closedTabs", Array{}}});
}

Value firefoxFile(Array windows) {
    // Has to be worked out before `windows` is moved from below. It counts from 1 as well, and 0
    // stands for a file without windows.
    const int selectedWindow = windows.empty() ? 0 : 1;
    return makeObject({{"version", Array{"sessionrestore", 1}},
                       {"windows", Value(std::move(windows))},
                       {"selectedWindow", selectedWindow},
                       {"_closedWindows", Array{}},
                       {"session", makeObject({{"lastUpdate", 0}, {"startTime", 0}, {"recentCrashes", 0}})},
                       {"global", makeObject({})}});
}

TEST(FirefoxSession, EveryWindowWithATabBecomesAFirefoxWindow) {
    // The title mixes quotes, a backslash, characters of two and three bytes, a line break, a tab
    // and two other control characters, so that it survives only if each is escaped or passed
    // through correctly.
    const std::string awkward = "say \"hi\" \\ caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC\n\ttab\x01\x1F </script>";
    const std::vector<Value> sessions = {
        record("Work", {window("first", {tab("A", "https://a.org/x?q=1&r=\"2\""), tab(awkward, "https://b.org/\xC3\xA9")}),
                        window("empty", {}),
                        window("no addresses", {tab("gone", nullptr), tab("gone too", 7)})}),
        record(nullptr, {}),
        record("Second", {window("", {tab("kept", "https://c.org/"), tab("no address", nullptr), tab("", "about:blank")})}),
    };
    // The borders between sessions vanish: of four windows in three sessions, the two with a
    // usable tab follow each other in one list. The tab with the empty title has no "title"
    // member, and the one without an address leaves no gap.
    EXPECT_EQ(firefoxSession(sessions),
              firefoxFile({firefoxWindow({firefoxTab("https://a.org/x?q=1&r=\"2\"", "A", false),
                                          firefoxTab("https://b.org/\xC3\xA9", awkward, false)},
                                         1),
                           firefoxWindow({firefoxTab("https://c.org/", "kept", false),
                                          firefoxTab("about:blank", std::nullopt, false)},
                                         1)}));
}

TEST(FirefoxSession, NothingToOpenIsAnEmptyFirefoxSession) {
    EXPECT_EQ(firefoxSession({}), firefoxFile({}));
    // A window without tabs and windows text that is not JSON end up the same as no sessions at
    // all, with "selectedWindow" 0.
    EXPECT_EQ(firefoxSession({record("S", {window("W", {})}), testing::recordWithWindowsValue("T", "not json")}),
              firefoxFile({}));
}

// One window's tabs, each written as "title" with its flags; the window as Firefox gets it.
struct TabOrderCase {
    const char* label;
    Array tabs;
    std::vector<std::pair<const char*, bool>> written;  // title and pinned, in the file's order
    // Counted from 1 in the order of `written`, not in the order of `tabs`.
    int selected;
};

// GoogleTest finds this by the argument's namespace and shows the label in place of the raw bytes
// of the case.
void PrintTo(const TabOrderCase& c, std::ostream* out) { *out << c.label; }

class FirefoxTabOrder : public ::testing::TestWithParam<TabOrderCase> {};

TEST_P(FirefoxTabOrder, PinnedTabsComeFirstAndTheActiveTabIsSelected) {
    const TabOrderCase& c = GetParam();
    Array expected;
    for (const auto& [title, pinned] : c.written) expected.push_back(firefoxTab(std::string("https://x/") + title, title, pinned));
    EXPECT_EQ(firefoxSession({record("S", {window("W", c.tabs)})}),
              firefoxFile({firefoxWindow(std::move(expected), c.selected)}));
}

// flaggedTab(title, url, pinned, private, active)
Value plain(const char* title) { return flaggedTab(title, std::string("https://x/") + title, false, false, false); }
Value pinned(const char* title) { return flaggedTab(title, std::string("https://x/") + title, true, false, false); }
// Pinned is a parameter here because being active and being pinned act together: pinning moves the
// tab, and the selected place has to follow it.
Value active(const char* title, bool isPinned = false) {
    return flaggedTab(title, std::string("https://x/") + title, isPinned, false, true);
}

// The selected place is found after the pinned tabs have moved to the front, both groups keeping
// their order. With a active, b plain, c and d pinned, the file holds c, d, a, b and selects 3.
// With b active and c active and pinned, it holds c, a, b, and c wins as the first active tab
// written, although b comes earlier in the record. A tab left out for want of an address takes its
// active flag with it, and a window without an active tab selects 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirefoxTabOrder,
    ::testing::Values(
        TabOrderCase{"no active tab selects the first", {plain("a"), plain("b")}, {{"a", false}, {"b", false}}, 1},
        TabOrderCase{"the active tab", {plain("a"), plain("b"), active("c")}, {{"a", false}, {"b", false}, {"c", false}}, 3},
        TabOrderCase{"pinned tabs move before the active one",
                     {active("a"), plain("b"), pinned("c"), pinned("d")},
                     {{"c", true}, {"d", true}, {"a", false}, {"b", false}},
                     3},
        TabOrderCase{"an active pinned tab", {plain("a"), active("b", true), pinned("c")}, {{"b", true}, {"c", true}, {"a", false}}, 1},
        TabOrderCase{"of several active tabs the first written",
                     {plain("a"), active("b"), active("c", true)},
                     {{"c", true}, {"a", false}, {"b", false}},
                     1},
        TabOrderCase{"tabs left out do not count",
                     {flaggedTab("gone", nullptr, true, false, true), plain("a"), active("b")},
                     {{"a", false}, {"b", false}},
                     2},
        TabOrderCase{"flags that are not booleans are false",
                     {flaggedTab("a", "https://x/a", "true", false, 1), flaggedTab("b", "https://x/b", 1, false, "yes")},
                     {{"a", false}, {"b", false}},
                     1},
        TabOrderCase{"a private tab is an ordinary one",
                     {flaggedTab("a", "https://x/a", false, true, true), plain("b")},
                     {{"a", false}, {"b", false}},
                     1}));

TEST(FirefoxSession, TheHeaderStatesTheSizeOfTheText) {
    // Large enough that the size field needs more than its lowest byte.
    const std::vector<Value> sessions(300, record("S", {window("W", {tab("t", "https://example.org/" + std::string(200, 'p'))})}));
    // 300 addresses of 220 bytes are 66,000 bytes before any JSON around them, already more than
    // the 65,536 checked below.
    const std::string file = renderExportText(ExportStyle::Firefox, sessions);
    const Result<std::string> text = openMozLz4(file);
    ASSERT_TRUE(text.ok()) << text.reason();
    EXPECT_GT(text.value().size(), std::size_t{1} << 16);
    // The same address 300 times has to shrink to less than a quarter, which a container that
    // merely stored its text would not manage.
    EXPECT_LT(file.size(), text.value().size() / 4) << "repeated tabs compress";
}

TEST(MozLz4Container, SealsAnyTextAndGivesItBack) {
    std::string binary;  // every byte value, hardly compressible
    for (std::uint32_t i = 0, x = 2463534242u; i < 300000; ++i) {
        // A xorshift generator: the same start gives the same bytes on each run, so a failure can
        // be repeated. The start must not be 0, since shifts and xors of 0 stay 0.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        binary.push_back(static_cast<char>(x));
    }
    // The sizes run from nothing through a single byte to a megabyte that compresses very well and
    // random bytes that hardly do, where the sealed form may be larger than the text.
    for (const std::string& text : {std::string(), std::string("x"), std::string(1 << 20, 'a'), binary}) {
        // Sealing replaces the string it is given, so it works on a copy and `text` stays for the
        // comparison.
        std::string sealed = text;
        ASSERT_TRUE(sealInMozLz4(sealed).ok());
        const Result<std::string> opened = openMozLz4(sealed);
        ASSERT_TRUE(opened.ok()) << opened.reason();
        EXPECT_TRUE(opened.value() == text) << text.size();
    }
}

// Heavy: a text of 2 GB.
TEST(MozLz4Container, RefusesATextOverOneBlockAndLeavesIt) {
    // One byte over the limit is the smallest text that must be refused.
    std::string text(mozLz4TextLimit() + 1, '{');
    const Status sealed = sealInMozLz4(text);
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.kind(), ErrorKind::OutputFailed);
    EXPECT_NE(sealed.reason().find("Firefox session"), std::string::npos) << sealed.reason();
    // The size shows that the refused text was neither cleared nor cut. A caller still holds what
    // it passed in.
    EXPECT_EQ(text.size(), mozLz4TextLimit() + 1);
}

// Firefox's preferences for a run that reaches nothing: every proxy at a closed loopback
// port, every background service off; and a start that restores the last session.
constexpr const char* kFirefoxPrefs = R"(user_pref("browser.startup.page", 3);
user_pref("browser.sessionstore.resume_from_crash", true);
user_pref("browser.sessionstore.interval", 500);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.socks", "127.0.0.1");
user_pref("network.proxy.socks_port", 9);
user_pref("network.proxy.socks_remote_dns", true);
user_pref("network.proxy.no_proxies_on", "");
user_pref("network.proxy.allow_hijacking_localhost", true);
user_pref("network.trr.mode", 5);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.prefetch-next", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("extensions.update.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("browser.search.update", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.unified", false);
user_pref("toolkit.telemetry.server", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("services.settings.server", "http://127.0.0.1:9/");
user_pref("app.normandy.enabled", false);
user_pref("app.shield.optoutstudies.enabled", false);
user_pref("messaging-system.rsexperimentloader.enabled", false);
user_pref("dom.push.enabled", false);
user_pref("geo.enabled", false);
user_pref("media.gmp-manager.url", "");
user_pref("browser.region.network.url", "");
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("toolkit.startup.max_resumed_crashes", -1);
)";

// A window as the test compares it: each tab's address, title and pinned flag, in order,
// and the place of the selected tab.
struct SeenWindow {
    // Address, title and pinned flag, in that order.
    std::vector<std::tuple<std::string, std::string, bool>> tabs;
    std::int64_t selected = 0;
    // Compares the tabs in order and the selected place. The wait for Firefox below ends on this
    // equality.
    friend bool operator==(const SeenWindow&, const SeenWindow&) = default;
};

void PrintTo(const SeenWindow& w, std::ostream* out) {
    *out << "selected " << w.selected << ":";
    for (const auto& [url, title, pinned] : w.tabs) *out << " [" << url << " | " << title << (pinned ? " | pinned]" : "]");
}

// A missing or wrongly typed member reads as "?", so it shows up as a difference in the comparison
// instead of ending the test with a null pointer.
std::string textOr(const Value* value) { return value && value->isString() ? *value->asString() : std::string("?"); }
// -1 stands for a missing number. It is below 1, so as an "index" it selects no entry.
std::int64_t numberOr(const Value* value) { return value && value->isNumber() ? std::stoll(value->asNumber()->text) : -1; }

// The windows of a session file: each tab's current entry ("index", from 1).
std::vector<SeenWindow> seenWindows(const Value& session) {
    std::vector<SeenWindow> seen;
    const Value* windows = session.find("windows");
    // The conditional gives a copy of the array or an empty one, and the loop keeps it alive.
    // Pointers taken from `window` and `tab` are therefore good only within their own round.
    for (const Value& window : windows && windows->isArray() ? *windows->asArray() : Array{}) {
        SeenWindow w{{}, numberOr(window.find("selected"))};
        const Value* tabs = window.find("tabs");
        for (const Value& tab : tabs && tabs->isArray() ? *tabs->asArray() : Array{}) {
            const Value* entries = tab.find("entries");
            const std::int64_t index = numberOr(tab.find("index"));
            // "index" counts from 1 and the array from 0: index 2 of three entries reads element
            // 1. An index of 0, -1 or past the end gives no entry, and the tab is then seen as "?"
            // for both address and title.
            const Value* entry = entries && entries->isArray() && index >= 1 &&
                                         static_cast<std::size_t>(index) <= entries->asArray()->size()
                                     ? &entries->asArray()->at(static_cast<std::size_t>(index - 1))
                                     : nullptr;
            const Value* pinned = tab.find("pinned");
            // A pinned member that is missing or not a boolean counts as not pinned.
            w.tabs.emplace_back(textOr(entry ? entry->find("url") : nullptr), textOr(entry ? entry->find("title") : nullptr),
                                pinned && pinned->asBool() && *pinned->asBool());
        }
        seen.push_back(std::move(w));
    }
    return seen;
}

// Heavy: starts Firefox. A headless Firefox, in a network namespace of its own, restores our
// file from a fresh profile; the session it then saves on its own (recovery.jsonlz4) holds
// what it restored. Only the selected tab of a window loads: those are local pages whose
// titles are the tabs' titles.
TEST(FirefoxSession, FirefoxRestoresItAsWritten) {
    // The empty path is checked first, so `unshare` is not tried without a Firefox to run. The
    // trial run also finds systems that do not let this user create a network namespace.
    if (std::string_view(PELLORA_FIREFOX).empty() || std::system("unshare -n true 2>/dev/null") != 0)
        GTEST_SKIP() << "needs Firefox, and unshare -n to keep it off the network";
    const pellora::testing::ScratchFolder scratch{"firefox-restore"};
    const std::string title = "say \"hi\" & caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC";
    // Writes a local page and returns its address. A loaded tab takes its title from the page, so
    // the page's title has to equal the tab's or the restored session would differ.
    const auto page = [&](const std::string& name, const std::string& pageTitle) {
        return "file://" + scratch.write(name, "<!DOCTYPE html><meta charset=utf-8><title>" + pageTitle + "</title>").string();
    };
    const std::string selectedFirst = page("first.html", "Active");
    const std::string selectedSecond = page("second.html", "Only");
    const std::vector<Value> sessions = {
        record("A", {window("w", {tab(title, "https://a.example/1?q=\"x\""), flaggedTab("Pinned", "https://b.example/2", true, false, false),
                                  flaggedTab("Active", selectedFirst, false, false, true)}),
                     window("empty", {})}),
        record("B", {window("w2", {flaggedTab("Only", selectedSecond, false, true, false), tab("Lazy", "https://c.example/3")})}),
    };
    // What our own file says is first checked against literal values, so the later comparison with
    // Firefox does not rest on the writer alone. The pinned tab has moved to the front, which puts
    // the active one third. The second window has no active tab and selects 1.
    const std::vector<SeenWindow> written = seenWindows(firefoxSession(sessions));
    ASSERT_EQ(written, (std::vector<SeenWindow>{
                           {{{"https://b.example/2", "Pinned", true}, {"https://a.example/1?q=\"x\"", title, false}, {selectedFirst, "Active", false}}, 3},
                           {{{selectedSecond, "Only", false}, {"https://c.example/3", "Lazy", false}}, 1}}));

    const std::filesystem::path profile = scratch / "profile";
    std::filesystem::create_directories(profile);
    scratch.write("profile/user.js", kFirefoxPrefs);
    // Firefox looks for the session to restore under this name at the top of its profile, so the
    // file has to be there before the start.
    scratch.write("profile/sessionstore.jsonlz4", renderExportText(ExportStyle::Firefox, sessions));
    const std::filesystem::path log = scratch / "firefox.log";
    // Output still buffered would be copied into the child by `fork` and could be printed twice.
    std::fflush(nullptr);
    const pid_t firefox = ::fork();
    // The child leaves through `exec` or `_exit`, never by returning, since it would otherwise go
    // on running the tests as a second process. Its own process group has its pid as number, which
    // lets the parent end the whole group with `-firefox`.
    if (firefox == 0) {
        ::setpgid(0, 0);  // Firefox and its content processes, ended together
        // `putenv` keeps the pointer and does not copy the text, so `home` has to live until
        // `exec`.
        const std::string home = "HOME=" + scratch.path().string();
        ::putenv(const_cast<char*>(home.c_str()));
        ::setenv("MOZ_CRASHREPORTER_DISABLE", "1", 1);
        // Both output streams go to the log that the final check prints. Without it the child
        // gives up with 126, while 127 below means that `unshare` could not be started.
        if (!std::freopen(log.c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
        ::execlp("unshare", "unshare", "-n", PELLORA_FIREFOX, "--headless", "--no-remote", "--profile", profile.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A failed `fork` gives -1. Going on would negate it to 1 in the `kill` below and send the
    // signal to process 1.
    ASSERT_GT(firefox, 0);
    // Firefox saves its session every 500 ms once it runs; the save that holds our windows
    // with their selected pages loaded is the one compared.
    std::vector<SeenWindow> restored;
    // The deadline bounds a Firefox that never starts or never restores the session, and the
    // steady clock is not moved by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (restored != written && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const Result<std::string> text =
            pellora::testing::openMozLz4(pellora::testing::readFileBytes(profile / "sessionstore-backups" / "recovery.jsonlz4"));
        // The save may not exist yet or may not open, in which case the next round tries again.
        // `restored` keeps the last session that could be read, so a failure shows how far Firefox
        // got.
        if (!text) continue;
        Result<Value> session = json::parse(text.value());
        if (session) restored = seenWindows(session.value());
    }
    ::kill(-firefox, SIGKILL);
    ::waitpid(firefox, nullptr, 0);
    // Checked after the process group has been killed and its leader waited for, so a failure
    // leaves no Firefox behind. The log is read only when the comparison fails.
    EXPECT_EQ(restored, written) << pellora::testing::readFileBytes(log);
}

}  // namespace
}  // namespace pellora::exporting
