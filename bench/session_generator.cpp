// SPDX-License-Identifier: MIT
#include "session_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include <plist/plist.h>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::bench {
namespace {

struct Tab {
    std::string title;
    std::string url;
    bool pinned = false;
    bool active = false;
};

struct Window {
    std::string id;
    std::vector<Tab> tabs;
};

struct Session {
    std::string id;
    std::string name;
    std::vector<Window> windows;
};

constexpr std::array<std::string_view, 24> kHosts = {
    "www.example.com", "en.wikipedia.org", "github.com", "news.ycombinator.com", "www.youtube.com",
    "mail.google.com", "docs.python.org", "stackoverflow.com", "www.reddit.com", "arxiv.org",
    "www.nytimes.com", "www.lemonde.fr", "de.wikipedia.org", "ja.wikipedia.org", "www.zhihu.com",
    "maps.google.com", "www.bbc.co.uk", "crates.io", "developer.mozilla.org", "twitter.com",
    "www.bilibili.com", "translate.google.com", "www.theguardian.com", "cppreference.com"};

constexpr std::array<std::string_view, 40> kWords = {
    "search", "video", "download", "settings", "profile", "article", "news", "pricing", "travel",
    "flight", "hotel", "recipe", "music", "album", "blog", "post", "comment", "review", "issues",
    "pull", "tree", "master", "src", "lib", "docs", "api", "tutorial", "examples", "guide", "account",
    "cart", "checkout", "weather", "share", "watch", "feed", "playlist", "library", "paper", "abs"};

// Path segments that are not plain ASCII words: percent-encoded and raw UTF-8.
constexpr std::array<std::string_view, 5> kOddSegments = {"caf%C3%A9-menu", "%E6%9D%B1%E4%BA%AC",
                                                          "東京", "Straße", "naïve-résumé"};

constexpr std::array<std::string_view, 8> kNonAsciiTitles = {
    "Café & croissants", "東京の天気 - 週間予報", "Ünïcödé — Wikipedia", "Москва: новости дня",
    "Αθήνα – οδηγός", "서울 지하철 노선도", "مرحبا بالعالم", "Emoji 🎉 party planning"};

class Generator {
public:
    // Files under a few hundred kilobytes get windows of fewer tabs, so that several
    // sessions still fit.
    Generator(std::uint64_t seed, std::size_t targetBytes)
        : rng_(seed), maxTabs_(static_cast<int>(std::clamp<std::size_t>(targetBytes / 4000, 1, 60))) {}

    Session session() {
        Session s;
        s.id = std::to_string(1700000000000 + counter_++);
        s.name = sessionName();
        const int windows = between(5, 40);
        s.windows.reserve(static_cast<std::size_t>(windows));
        for (int w = 0; w < windows; ++w) {
            Window window;
            window.id = std::to_string(between(1000000, 99999999));
            const int tabs = between(1, maxTabs_);
            window.tabs.reserve(static_cast<std::size_t>(tabs));
            for (int t = 0; t < tabs; ++t)
                window.tabs.push_back(Tab{title(), url(), chance(5), t == 0});
            s.windows.push_back(std::move(window));
        }
        return s;
    }

    std::string uuid() {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (int i = 0; i < 32; ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
            out.push_back(kHex[between(0, 15)]);
        }
        out[14] = '4';
        return out;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    std::string_view word() { return kWords[static_cast<std::size_t>(between(0, kWords.size() - 1))]; }

    std::string sessionName() {
        std::string name;
        switch (between(0, 5)) {
            case 0: name = "Work " + std::to_string(between(2015, 2024)) + "/" + std::to_string(between(10, 12)); break;
            case 1: name = "Reading list " + std::to_string(between(1, 99999)); break;
            case 2: name = std::string(kNonAsciiTitles[static_cast<std::size_t>(between(0, 7))]); break;
            case 3: name = "The \"" + std::string(word()) + "\" project"; break;
            default: name = "Shopping " + std::to_string(between(1, 12)) + "/" + std::to_string(between(10, 28)); break;
        }
        return name;
    }

    std::string title() {
        const int kind = between(0, 99);
        if (kind < 8) return std::string(kNonAsciiTitles[static_cast<std::size_t>(between(0, 7))]);
        if (kind < 13) return "Say \"" + std::string(word()) + "\" - the " + std::string(word()) + " guide";
        std::string out;
        const int words = between(2, 9);
        for (int i = 0; i < words; ++i) {
            if (i > 0) out += i == words - 1 ? " - " : " ";
            std::string w(word());
            if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
            out += w;
        }
        if (kind < 20) out = "(" + std::to_string(between(1, 99999)) + ") " + out;
        return out;
    }

    std::string url() {
        const std::size_t length = static_cast<std::size_t>(between(30, 200));
        std::string out = "https://";
        out += kHosts[static_cast<std::size_t>(between(0, kHosts.size() - 1))];
        while (out.size() < length) {
            out.push_back('/');
            const int kind = between(0, 19);
            if (kind == 0) out += kOddSegments[static_cast<std::size_t>(between(0, kOddSegments.size() - 1))];
            else if (kind < 5) out += std::to_string(between(1, 999999999));
            else out += word();
        }
        if (chance(20)) out += "?q=" + std::string(word()) + "+" + std::string(word()) + "&page=" + std::to_string(between(1, 50));
        return out;
    }

    std::mt19937_64 rng_;
    int maxTabs_;
    std::uint64_t counter_ = 0;
};

void quote(std::string& out, std::string_view text, json::Slash slash) { json::appendQuoted(out, text, slash); }

// JSON string quoting that keeps the text ASCII: every non-ASCII character becomes \uXXXX.
void quoteAscii(std::string& out, std::string_view text) {
    std::string utf8;
    quote(utf8, text, json::Slash::Escaped);
    static constexpr char kHex[] = "0123456789abcdef";
    auto escape = [&](unsigned unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        unsigned code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            escape(0xD800 + (code >> 10));
            escape(0xDC00 + (code & 0x3FF));
        } else {
            escape(code);
        }
    }
}

// A session record as the Pellora style writes it: "windows" holds the compact JSON text.
void appendNativeRecord(std::string& out, const Session& s, Generator& g) {
    std::string windows = "[";
    for (std::size_t w = 0; w < s.windows.size(); ++w) {
        if (w > 0) windows.push_back(',');
        const auto& tabs = s.windows[w].tabs;
        windows += "{\"uuid\":\"" + g.uuid() + "\",\"title\":";
        quote(windows, tabs.size() == 1 ? "1 tab" : std::to_string(tabs.size()) + " tabs", json::Slash::Escaped);
        windows += ",\"tabs\":[";
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            if (t > 0) windows.push_back(',');
            windows += "{\"title\":";
            quote(windows, tabs[t].title, json::Slash::Escaped);
            windows += ",\"url\":";
            quote(windows, tabs[t].url, json::Slash::Escaped);
            windows += ",\"isPrivate\":false,\"isPinned\":";
            windows += tabs[t].pinned ? "true" : "false";
            windows += ",\"isActive\":";
            windows += tabs[t].active ? "true" : "false";
            windows += "}";
        }
        windows += "]}";
    }
    windows += "]";
    out += "{\"name\":";
    quote(out, s.name, json::Slash::Escaped);
    out += ",\"notes\":\"\",\"windows\":";
    quote(out, windows, json::Slash::Escaped);
    out += "}";
}

// A session of a sessions document: windows of tab objects, slashes plain as browsers write them.
void appendDocumentSession(std::string& out, const Session& s) {
    out += "{\"name\":";
    quote(out, s.name, json::Slash::Plain);
    out += ",\"windows\":[";
    for (std::size_t w = 0; w < s.windows.size(); ++w) {
        if (w > 0) out.push_back(',');
        out += "{\"id\":" + s.windows[w].id + ",\"tabs\":[";
        const auto& tabs = s.windows[w].tabs;
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            if (t > 0) out.push_back(',');
            out += "{\"title\":";
            quote(out, tabs[t].title, json::Slash::Plain);
            out += ",\"url\":";
            quote(out, tabs[t].url, json::Slash::Plain);
            out += "}";
        }
        out += "]}";
    }
    out += "]}";
}

// URL-list windows: {"<window id>": [addresses...], ...}.
void appendUrlLists(std::string& out, const Session& s, bool ascii) {
    out.push_back('{');
    for (std::size_t w = 0; w < s.windows.size(); ++w) {
        if (w > 0) out.push_back(',');
        out += "\"" + s.windows[w].id + "\":[";
        const auto& tabs = s.windows[w].tabs;
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            if (t > 0) out.push_back(',');
            if (ascii) quoteAscii(out, tabs[t].url);
            else quote(out, tabs[t].url, json::Slash::Escaped);
        }
        out += "]";
    }
    out.push_back('}');
}

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string native(std::size_t target, Generator& g) {
    std::string out = "[";
    do {
        if (out.size() > 1) out.push_back(',');
        appendNativeRecord(out, g.session(), g);
    } while (out.size() + 1 < target);
    out.push_back(']');
    return out;
}

std::string document(std::size_t target, Generator& g) {
    std::string out = "{\"version\":2,\"exported\":\"2024-05-14T09:30:00Z\",\"sessions\":[";
    const std::size_t start = out.size();
    do {
        if (out.size() > start) out.push_back(',');
        appendDocumentSession(out, g.session());
    } while (out.size() + 2 < target);
    out += "]}";
    return out;
}

std::string dataUrl(std::size_t target, Generator& g) {
    // Base64 grows the document by a third; the "data" text is quoted once more, ASCII only.
    const std::size_t listTarget = target * 3 / 4 * 8 / 10;
    std::string list = "[";
    do {
        if (list.size() > 1) list.push_back(',');
        const Session s = g.session();
        list += "{\"name\":";
        quote(list, s.name, json::Slash::Escaped);
        list += ",\"windows\":";
        appendUrlLists(list, s, false);
        list += ",\"created\":1715678400000}";
    } while (list.size() + 1 < listTarget);
    list.push_back(']');
    std::string documentText = "{\"Pelloraname\":\"Pellora\",\"version\":\"3.4.1\",\"created\":1715678400000,\"data\":";
    quoteAscii(documentText, list);
    documentText += "}";
    return "data:image/png;base64," + base64(documentText);
}

// The stored JSON text of a property list: a quote, the JSON with each quote escaped, a quote.
std::string storedJson(std::string_view jsonText) {
    std::string out = "\"";
    out.reserve(jsonText.size() + jsonText.size() / 4);
    for (char c : jsonText) {
        if (c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string propertyList(std::size_t target, Generator& g, bool binary) {
    // Binary property lists hold text with non-ASCII characters as UTF-16.
    const std::size_t indexTarget = binary ? target * 97 / 200 : target * 97 / 100;
    std::string index = "{";
    do {
        if (index.size() > 1) index.push_back(',');
        const Session s = g.session();
        index += "\"" + s.id + "\":{\"name\":";
        quote(index, s.name, json::Slash::Escaped);
        index += ",\"windows\":";
        appendUrlLists(index, s, false);
        index += "}";
    } while (index.size() + 1 < indexTarget);
    index.push_back('}');

    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "NSWindow Frame Main", plist_new_string("120 300 900 640 0 0 1680 1025 "));
    plist_dict_set_item(root, "WebKitDeveloperExtras", plist_new_bool(0));
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "sessionData", plist_new_string(storedJson(index).c_str()));
    plist_dict_set_item(entry, "settings", plist_new_string(storedJson("{\"theme\":\"dark\"}").c_str()));
    plist_dict_set_item(root, "com.pellora.extension-TEAM1234", entry);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    std::string out;
    if (binary) {
        plist_to_bin(root, &bytes, &length);
        if (bytes) out.assign(bytes, length);
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root, &bytes, &length);
        if (bytes) out.assign(bytes, length);
        plist_to_xml_free(bytes);
    }
    plist_free(root);
    return out;
}

// An export of generated sessions in one of the outline styles, as the converter writes it.
std::string outline(std::size_t target, Generator& g, exporting::ExportStyle style) {
    std::string out;
    exporting::ExportWriter writer(exporting::styleWriter(style), [&out](std::string_view piece) {
        out += piece;
        return Status();
    });
    std::string record;
    do {
        record.clear();
        appendNativeRecord(record, g.session(), g);
        writer.append(json::parse(record).value());
    } while (out.size() < target);
    (void)writer.finish();
    return out;
}

// The firefox style's file of the sessions that about `recordBytes` of native records hold.
std::string firefoxFile(std::size_t recordBytes, std::size_t target, std::uint64_t seed) {
    Generator g(seed, target);
    std::string out;
    exporting::ExportWriter writer(exporting::styleWriter(exporting::ExportStyle::Firefox), [&out](std::string_view piece) {
        out += piece;
        return Status();
    });
    std::string record;
    std::size_t read = 0;
    do {
        record.clear();
        appendNativeRecord(record, g.session(), g);
        read += record.size();
        writer.append(json::parse(record).value());
    } while (read < recordBytes);
    (void)writer.finish();
    return out;
}

// A Firefox session file whose JSON inside, the size a reader is held to, is about `target`:
// the style's JSON is larger than the records it comes from, so a first file sizes the second.
std::string firefoxSession(std::size_t target, std::uint64_t seed) {
    const std::string first = firefoxFile(target, target, seed);
    std::uint32_t stated = 0;
    for (std::size_t i = 0; i < 4 && first.size() >= 12; ++i)
        stated |= std::uint32_t{static_cast<unsigned char>(first[8 + i])} << (8 * i);
    if (stated == 0) return first;
    return firefoxFile(static_cast<std::size_t>(static_cast<double>(target) * target / stated), target, seed);
}

// Session Buddy's JSON export as it writes it: pretty-printed with two spaces, a collection per
// session, a folder per window with its geometry, a link per tab with its favicon.
void appendBuddyCollection(std::string& out, const Session& s) {
    out += "    {\n      \"title\": ";
    quote(out, s.name, json::Slash::Plain);
    out += ",\n      \"folders\": [";
    for (std::size_t w = 0; w < s.windows.size(); ++w) {
        out += w ? ",\n" : "\n";
        out += "        {\n          \"title\": \"\",\n          \"type\": \"normal\",\n          \"state\": \"maximized\",\n"
               "          \"incognito\": false,\n          \"top\": 0,\n          \"left\": 0,\n          \"width\": 1440,\n"
               "          \"height\": 875,\n          \"links\": [";
        const auto& tabs = s.windows[w].tabs;
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            out += t ? ",\n" : "\n";
            out += "            {\n              \"title\": ";
            quote(out, tabs[t].title, json::Slash::Plain);
            out += ",\n              \"url\": ";
            quote(out, tabs[t].url, json::Slash::Plain);
            const std::size_t host = tabs[t].url.find('/', 8);
            out += ",\n              \"favIconUrl\": ";
            quote(out, tabs[t].url.substr(0, host) + "/favicon.ico", json::Slash::Plain);
            out += ",\n              \"active\": ";
            out += tabs[t].active ? "true" : "false";
            out += ",\n              \"pinned\": ";
            out += tabs[t].pinned ? "true" : "false";
            out += "\n            }";
        }
        out += "\n          ]\n        }";
    }
    out += "\n      ]\n    }";
}

std::string sessionBuddy(std::size_t target, Generator& g) {
    std::string out = "{\n  \"collections\": [";
    const std::size_t start = out.size();
    do {
        out += out.size() > start ? ",\n" : "\n";
        appendBuddyCollection(out, g.session());
    } while (out.size() + 8 < target);
    out += "\n  ]\n}\n";
    return out;
}

// Toby's export, version 4: a group per session, a list per window, a card per tab.
std::string toby(std::size_t target, Generator& g) {
    std::string out = "{\"version\":4,\"groups\":[";
    const std::size_t start = out.size();
    do {
        if (out.size() > start) out.push_back(',');
        const Session s = g.session();
        out += "{\"name\":";
        quote(out, s.name, json::Slash::Plain);
        out += ",\"lists\":[";
        for (std::size_t w = 0; w < s.windows.size(); ++w) {
            out += w ? ",{\"title\":\"List " : "{\"title\":\"List ";
            out += std::to_string(w + 1) + "\",\"cards\":[";
            const auto& tabs = s.windows[w].tabs;
            for (std::size_t t = 0; t < tabs.size(); ++t) {
                out += t ? ",{\"title\":" : "{\"title\":";
                quote(out, tabs[t].title, json::Slash::Plain);
                out += ",\"url\":";
                quote(out, tabs[t].url, json::Slash::Plain);
                out += ",\"customTitle\":\"\",\"customDescription\":\"\"}";
            }
            out += "]}";
        }
        out += "]}";
    } while (out.size() + 2 < target);
    out += "]}";
    return out;
}

}  // namespace

std::optional<Shape> shapeFromName(std::string_view name) {
    for (Shape shape : kAllShapes)
        if (shapeName(shape) == name) return shape;
    return std::nullopt;
}

std::string_view shapeName(Shape shape) {
    switch (shape) {
        case Shape::Native: return "native";
        case Shape::Document: return "document";
        case Shape::DataUrl: return "dataurl";
        case Shape::PlistXml: return "plist-xml";
        case Shape::PlistBinary: return "plist-bin";
        case Shape::Bookmarks: return "bookmarks";
        case Shape::Markdown: return "markdown";
        case Shape::Links: return "links";
        case Shape::Csv: return "csv";
        case Shape::Firefox: return "firefox";
        case Shape::SessionBuddy: return "buddy";
        case Shape::Toby: return "toby";
        case Shape::Tsm: return "tsm";
        case Shape::Chromium: return "chromium";
    }
    return "";
}

std::string_view shapeExtension(Shape shape) {
    switch (shape) {
        case Shape::Native:
        case Shape::Document: return "json";
        case Shape::DataUrl: return "txt";
        case Shape::PlistXml:
        case Shape::PlistBinary: return "plist";
        case Shape::Bookmarks: return "html";
        case Shape::Markdown: return "md";
        case Shape::Links: return "txt";
        case Shape::Csv: return "csv";
        case Shape::Firefox: return "jsonlz4";
        case Shape::SessionBuddy:
        case Shape::Toby:

        case Shape::Tsm:
        case Shape::Chromium: return "json";
    }
    return "";
}

std::string generate(Shape shape, std::size_t targetBytes, std::uint64_t seed) {
    Generator g(seed, targetBytes);
    switch (shape) {
        case Shape::Native: return native(targetBytes, g);
        case Shape::Document: return document(targetBytes, g);
        case Shape::DataUrl: return dataUrl(targetBytes, g);
        case Shape::PlistXml: return propertyList(targetBytes, g, false);
        case Shape::PlistBinary: return propertyList(targetBytes, g, true);
        case Shape::Bookmarks: return outline(targetBytes, g, exporting::ExportStyle::Bookmarks);
        case Shape::Markdown: return outline(targetBytes, g, exporting::ExportStyle::Markdown);
        case Shape::Links: return outline(targetBytes, g, exporting::ExportStyle::Links);
        case Shape::Csv: return outline(targetBytes, g, exporting::ExportStyle::Csv);
        case Shape::Firefox: return firefoxSession(targetBytes, seed);
        case Shape::SessionBuddy: return sessionBuddy(targetBytes, g);
        case Shape::Toby: return toby(targetBytes, g);
        case Shape::Tsm: return outline(targetBytes, g, exporting::ExportStyle::TabSessionManager);
        case Shape::Chromium: return outline(targetBytes, g, exporting::ExportStyle::ChromiumBookmarks);
    }
    return {};
}

}  // namespace pellora::bench
