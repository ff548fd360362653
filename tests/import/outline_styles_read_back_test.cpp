// SPDX-License-Identifier: MIT
// The outline styles read back through the dispatcher, each with what it carries and what it
// cannot carry, as the README's table says: one fixture, one row per style.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"

namespace pellora::import {
namespace {

using exporting::ExportStyle;
using testing::Collector;
using testing::ScratchFolder;

struct Tab {
    std::string url;
    std::string title;
    bool isPrivate = false, isPinned = false, isActive = false;
    friend bool operator==(const Tab&, const Tab&) = default;
};
struct Window {
    std::string title;
    std::vector<Tab> tabs;
    friend bool operator==(const Window&, const Window&) = default;
};
struct Session {
    std::string name;
    std::vector<Window> windows;
    friend bool operator==(const Session&, const Session&) = default;
};

void PrintTo(const Session& s, std::ostream* out) {
    *out << "\n  \"" << s.name << "\"";
    for (const Window& w : s.windows) {
        *out << "\n    [" << w.title << "]";
        for (const Tab& t : w.tabs)
            *out << "\n      " << t.url << " | " << t.title << (t.isPrivate ? " private" : "")
                 << (t.isPinned ? " pinned" : "") << (t.isActive ? " active" : "");
    }
}

json::Value recordOf(const Session& session) {
    json::Array windows;
    for (const Window& window : session.windows) {
        json::Array tabs;
        for (const Tab& tab : window.tabs)
            tabs.push_back(json::makeObject({{"title", tab.title},
                                             {"url", tab.url},
                                             {"isPrivate", tab.isPrivate},
                                             {"isPinned", tab.isPinned},
                                             {"isActive", tab.isActive}}));
        json::Object object{{"uuid", std::string(36, '0')}, {"tabs", json::Value(std::move(tabs))}};
        if (!window.title.empty()) object.push_back({"title", window.title});
        windows.push_back(json::Value(std::move(object)));
    }
    json::Object record;
    if (!session.name.empty()) record.push_back({"name", session.name});
    record.push_back({"notes", "kept?"});
    record.push_back({"windows", json::writeCompactArray(windows)});
    return json::Value(std::move(record));
}

Session sessionOf(const SessionRecord& record) {
    Session session{testing::nameOf(record), {}};
    for (const json::Value& window : testing::windowsOf(record)) {
        Window w{*window.find("title")->asString(), {}};
        for (const json::Value& tab : *window.find("tabs")->asArray())
            w.tabs.push_back({*tab.find("url")->asString(), *tab.find("title")->asString(),
                              *tab.find("isPrivate")->asBool(), *tab.find("isPinned")->asBool(),
                              *tab.find("isActive")->asBool()});
        session.windows.push_back(std::move(w));
    }
    EXPECT_EQ(*record.find("notes")->asString(), "");
    return session;
}

// Sessions with a name and without, windows with a title, without, and without tabs, tabs
// with every flag and without a title.
const std::vector<Session> kSessions = {
    {"Work & <play> | 1",
     {{"Research", {{"https://a.org/x?q=1&r=2", "A \"quoted\" | title", true, false, false},
                    {"https://b.org/", "", false, true, true}}},
      {"", {{"https://c.org/", "C", false, false, true}}},
      {"Nothing yet", {}}}},
    {"", {{"Later", {{"https://d.org/caf\xC3\xA9", "Caf\xC3\xA9", false, true, false}}}}},
};

// What a style carries of a session, the rest being what the style writes in its place.
struct Carries {
    ExportStyle style;
    const char* extension;
    bool sessionNames;    // else one session, named after the file
    bool windowTitles;    // else "N tabs"
    bool emptyWindows;    // else left out
    bool flags;           // else false
    bool emptyTitles;     // else a tab without a title comes back titled with its address
};

constexpr Carries kStyles[] = {
    {ExportStyle::Bookmarks, "html", true, true, true, false, false},
    {ExportStyle::Markdown, "md", true, true, true, false, false},
    {ExportStyle::Links, "txt", false, false, false, false, true},
    {ExportStyle::Csv, "csv", true, true, false, true, true},
};

std::vector<Session> expectedBack(const Carries& carries) {
    std::vector<Session> out;
    std::size_t number = 0;
    for (Session session : kSessions) {
        ++number;
        if (session.name.empty()) session.name = "Session " + std::to_string(number);
        std::size_t windowNumber = 0;
        std::vector<Window> windows;
        for (Window window : session.windows) {
            ++windowNumber;
            if (window.tabs.empty() && !carries.emptyWindows) continue;
            if (!carries.windowTitles) window.title = windowTitle(window.tabs.size());
            else if (window.title.empty()) window.title = "Window " + std::to_string(windowNumber);
            for (Tab& tab : window.tabs) {
                if (!carries.flags) tab.isPrivate = tab.isPinned = tab.isActive = false;
                if (!carries.emptyTitles && tab.title.empty()) tab.title = tab.url;
            }
            windows.push_back(std::move(window));
        }
        session.windows = std::move(windows);
        if (carries.sessionNames) {
            out.push_back(std::move(session));
        } else {
            if (out.empty()) out.push_back({"sessions", {}});
            for (Window& window : session.windows) out[0].windows.push_back(std::move(window));
        }
    }
    return out;
}

TEST(OutlineStylesReadBack, EachStyleBringsBackWhatItCarries) {
    std::vector<json::Value> records;
    for (const Session& session : kSessions) records.push_back(recordOf(session));
    ScratchFolder folder("outline-read-back");
    for (const Carries& carries : kStyles) {
        SCOPED_TRACE(carries.extension);
        const std::string text = exporting::renderExportText(carries.style, records);
        Collector collector;
        const Status imported = importFile(folder.write(std::string("sessions.") + carries.extension, text),
                                           collector.sink).status;
        ASSERT_TRUE(imported) << imported.reason();
        std::vector<Session> back;
        for (const SessionRecord& record : collector.sessions()) back.push_back(sessionOf(record));
        EXPECT_EQ(back, expectedBack(carries));

        // What came back is written again as it was.
        EXPECT_EQ(exporting::renderExportText(carries.style, collector.sessions()), text);
    }
}

}  // namespace
}  // namespace pellora::import
