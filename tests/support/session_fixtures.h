// SPDX-License-Identifier: MIT
// The same sessions in every shape of file the importers read, built in the test from
// URL-list sessions: [{"name": ..., "windows": {"w1": ["https://...", ...], ...}}, ...].
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/property_list/property_list_importer.h"
#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/json_value.h"
#include "platform/json_writer.h"
#include "support/base64_encoding.h"
#include "support/json_fixtures.h"
#include "support/property_list_builder.h"
#include "support/stored_json.h"

namespace pellora::testing {

// A backup file's text: the data-URL prefix and the base64 of the document. The prefix is
// spelled out here rather than taken from the importer, so that a wrong one there shows.
inline std::string dataUrlBackup(std::string_view document) {
    return "data:image/png;base64," + encodeBase64(document);
}

// A backup whose "data" is the URL-list sessions' JSON text, kept as it is given.
inline std::string dataUrlBackupOf(std::string_view urlListSessions) {
    return dataUrlBackup(json::writeCompact(json::makeObject({{"Pelloraname", "x"}, {"data", urlListSessions}})));
}

// The key of the extension's entry in a property list: its bundle id and a suffix.
inline std::string extensionEntryKey(std::string_view suffix = "-TEAM") {
    return std::string(import::extensionBundleIdentifier()) + std::string(suffix);
}

// A property list whose extension entry keeps `index` (JSON text) as stored JSON.
inline std::string extensionPropertyList(std::string_view index, PlistFormat format,
                                         std::string_view suffix = "-TEAM") {
    return plistBytes(plistDict({{extensionEntryKey(suffix), plistDict({{"sessionData", plistText(storedJson(index))}})}}),
                      format);
}

// Text escaped for HTML element text and attribute values alike.
inline std::string escapedForHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The sessions as a bookmark file in the shape of our own export, written out here: a
// folder per session and per window (titled by its tab count, as the importers title the
// windows of URL lists), a link without text per address.
inline std::string bookmarkFileOf(const json::Array& sessions) {
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Pellora sessions</H3>\n<DL><p>\n";
    for (const json::Value& session : sessions) {
        out += "<DT><H3>" + escapedForHtml(*session.find("name")->asString()) + "</H3>\n<DL><p>\n";
        for (const json::Member& window : *session.find("windows")->asObject()) {
            const json::Array& urls = *window.value.asArray();
            out += "<DT><H3>" + import::windowTitle(urls.size()) + "</H3>\n<DL><p>\n";
            for (const json::Value& url : urls) out += "<DT><A HREF=\"" + escapedForHtml(*url.asString()) + "\"></A>\n";
            out += "</DL><p>\n";
        }
        out += "</DL><p>\n";
    }
    return out + "</DL><p>\n</DL><p>\n";
}

// The sessions as Chromium's profile file "Bookmarks": our folder "Pellora sessions" on the
// bookmarks bar, a folder per session and per window (titled by its tab count), a link
// without a name per address. Without a checksum, which Chromium does not need.
inline std::string chromiumBookmarksOf(const json::Array& sessions) {
    std::size_t id = 4;
    const auto node = [&](std::string_view type, std::string_view name) {
        return R"({"type":")" + std::string(type) + R"(","id":")" + std::to_string(++id) + R"(","name":)" +
               json::writeCompact(json::Value(std::string(name)));
    };
    std::string out = R"({"version":1,"roots":{"bookmark_bar":{"type":"folder","id":"1","name":"Bookmarks bar",)"
                      R"("children":[)" + node("folder", "Pellora sessions") + R"(,"children":[)";
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        out += (s ? "," : "") + node("folder", *sessions[s].find("name")->asString()) + R"(,"children":[)";
        bool firstWindow = true;
        for (const json::Member& window : *sessions[s].find("windows")->asObject()) {
            const json::Array& urls = *window.value.asArray();
            out += (firstWindow ? "" : ",") + node("folder", import::windowTitle(urls.size())) + R"(,"children":[)";
            firstWindow = false;
            for (std::size_t u = 0; u < urls.size(); ++u)
                out += (u ? "," : "") + node("url", "") + R"(,"url":)" + json::writeCompact(urls[u]) + "}";
            out += "]}";
        }
        out += "]}";
    }
    return out + R"(]}]},"other":{"type":"folder","id":"2","name":"Other bookmarks","children":[]},)"
                 R"("synced":{"type":"folder","id":"3","name":"Mobile bookmarks","children":[]}}})";
}

// The sessions as Tab Session Manager exports them: its members, a window per URL list
// (numbered keys), a tab per address with an empty title and its place.
inline std::string tsmExportOf(const json::Array& sessions) {
    std::string out = "[";
    std::size_t tabId = 100;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        out += (s ? "," : "") + std::string(R"({"windows":{)");
        std::size_t windowId = 0, tabs = 0;
        for (const json::Member& window : *sessions[s].find("windows")->asObject()) {
            const json::Array& urls = *window.value.asArray();
            out += windowId++ ? "," : "";
            out += "\"" + std::to_string(windowId) + "\":{";
            for (std::size_t u = 0; u < urls.size(); ++u, ++tabs)
                out += (u ? "," : "") + ("\"" + std::to_string(++tabId) + R"(":{"url":)") + json::writeCompact(urls[u]) +
                       R"(,"title":"","index":)" + std::to_string(u) + R"(,"active":false,"pinned":false,"incognito":false})";
            out += "}";
        }
        out += R"(},"windowsNumber":)" + std::to_string(windowId) + R"(,"tabsNumber":)" + std::to_string(tabs) +
               R"(,"name":)" + json::writeCompact(*sessions[s].find("name")) +
               R"(,"date":1741944413000,"tag":[],"sessionStartTime":1741939331000})";
    }
    return out + "]";
}

struct SessionFile {
    const char* label;
    std::string fileName;
    std::string bytes;
};

// Text that reads as itself in a Markdown heading: every ASCII punctuation character
// backslash-escaped, which CommonMark allows for each of them.
inline std::string markdownLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if ((c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~'))
            out += '\\';
        out += c;
    }
    return out;
}

// The URL-list sessions as a Markdown outline: "# name", "## N tabs" per window (the title
// a URL-list window gets) and "- [](<address>)" per tab, so that its tabs have no titles.
inline std::string markdownOutlineOf(const json::Array& sessions) {
    std::string out;
    for (const json::Value& session : sessions) {
        out += "# " + markdownLiteral(*session.find("name")->asString()) + "\n";
        for (const json::Member& window : *session.find("windows")->asObject()) {
            out += "\n## " + import::windowTitle(window.value.asArray()->size()) + "\n\n";
            for (const json::Value& url : *window.value.asArray()) {
                out += "- [](<";
                for (char c : *url.asString()) {
                    if (c == '\\' || c == '<' || c == '>' || c == '&') out += '\\';
                    out += c;
                }
                out += ">)\n";
            }
        }
        out += "\n";
    }
    return out;
}

// The sessions as native records, a sessions document, a data-URL backup, XML and binary
// property lists (sessions keyed "1", "2", ... as the extension keeps them), a bookmark
// file and a Markdown outline. A URL-list tab has no title, so the native records' tabs have empty titles too.
inline std::vector<SessionFile> sessionFilesOf(std::string_view urlListSessions) {
    const json::Array sessions = *json::parse(urlListSessions).value().asArray();
    json::Array records, documentSessions;
    json::Object index;
    for (const json::Value& session : sessions) {
        const std::string name = *session.find("name")->asString();
        records.push_back(import::makeSessionRecordFromUrlLists(name, *session.find("windows")).value());
        json::Array windows;
        for (const json::Member& window : *session.find("windows")->asObject()) {
            json::Array tabs;
            for (const json::Value& url : *window.value.asArray()) tabs.push_back(json::makeObject({{"url", url}}));
            windows.push_back(json::makeObject({{"tabs", json::Value(std::move(tabs))}}));
        }
        documentSessions.push_back(json::makeObject({{"name", name}, {"windows", json::Value(std::move(windows))}}));
        index.push_back({std::to_string(index.size() + 1), session});
    }
    const std::string indexText = json::writeCompact(json::Value(std::move(index)));
    std::vector<SessionFile> files;
    files.push_back({"NativeRecords", "native.json", json::writeCompactArray(records)});
    files.push_back({"SessionsDocument", "document.json",
                     json::writeCompact(json::makeObject({{"sessions", json::Value(std::move(documentSessions))}}))});
    files.push_back({"DataUrlBackup", "backup.txt", dataUrlBackupOf(urlListSessions)});
    files.push_back({"XmlPropertyList", "xml.plist", extensionPropertyList(indexText, PlistFormat::Xml)});
    files.push_back({"BinaryPropertyList", "binary.plist", extensionPropertyList(indexText, PlistFormat::Binary)});
    files.push_back({"BookmarkFile", "bookmarks.html", bookmarkFileOf(sessions)});
    files.push_back({"MarkdownOutline", "outline.md", markdownOutlineOf(sessions)});
    files.push_back({"ChromiumBookmarks", "Bookmarks", chromiumBookmarksOf(sessions)});
    return files;
}

// A CSV cell, quoted whatever it holds.
inline std::string quotedCsvCell(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The sessions in the shapes that hold tabs alone, without a session or window that has
// none: a CSV table (windows told by the tab's place, so that they are untitled as in the
// other shapes) and a Tab Session Manager export.
inline std::vector<SessionFile> outlineFilesOf(std::string_view urlListSessions) {
    std::string table = "Session,Tab,Address\r\n";
    const json::Array sessions = *json::parse(urlListSessions).value().asArray();
    for (const json::Value& session : sessions)
        for (const json::Member& window : *session.find("windows")->asObject()) {
            std::size_t place = 0;
            for (const json::Value& url : *window.value.asArray())
                table += quotedCsvCell(*session.find("name")->asString()) + "," + std::to_string(++place) + "," +
                         quotedCsvCell(*url.asString()) + "\r\n";
        }
    return {{"CsvTable", "table.csv", std::move(table)}, {"TsmExport", "tsm.json", tsmExportOf(sessions)}};
}

}  // namespace pellora::testing
