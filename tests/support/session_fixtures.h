// SPDX-License-Identifier: MIT
// The same sessions in every shape of file the importers read, built in the test from
// URL-list sessions: [{"name": ..., "windows": {"w1": ["https://...", ...], ...}}, ...].
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/property_list_importer.h"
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

struct SessionFile {
    const char* label;
    std::string fileName;
    std::string bytes;
};

// The sessions as native records, a sessions document, a data-URL backup, a Markdown
// outline, and XML and binary property lists (sessions keyed "1", "2", ... as the extension keeps them). A
// URL-list tab has no title, so the native records' tabs have empty titles too.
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
    files.push_back({"MarkdownOutline", "outline.md", markdownOutlineOf(sessions)});
    files.push_back({"XmlPropertyList", "xml.plist", extensionPropertyList(indexText, PlistFormat::Xml)});
    files.push_back({"BinaryPropertyList", "binary.plist", extensionPropertyList(indexText, PlistFormat::Binary)});
    return files;
}

}  // namespace pellora::testing
