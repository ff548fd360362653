// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmarks_style.h"

#include <string_view>

#include "platform/byte_set.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

// Escaped for element text and quoted attribute values alike. A carriage return is written
// as a reference because HTML parsers turn a literal one into a line feed.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr ByteSet kEscaped("&<>\"\r");
    std::size_t plain = 0;
    for (std::size_t i = kEscaped.findIn(text); i < text.size(); i = kEscaped.findIn(text, i + 1)) {
        out.append(text, plain, i - plain);
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += "&#13;"; break;
        }
        plain = i + 1;
    }
    out.append(text, plain);
}

void appendFolderStart(std::string& out, std::string_view indent, std::string_view name) {
    out.append(indent).append("<DT><H3>");
    appendEscaped(out, name);
    out.append("</H3>\n").append(indent).append("<DL><p>\n");
}

void appendFolderEnd(std::string& out, std::string_view indent) { out.append(indent).append("</DL><p>\n"); }

}  // namespace

void appendBookmarkFileStart(std::string& out) {
    out += "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n";
    appendFolderStart(out, "    ", kBookmarksTopFolder);
}

void appendBookmarkFolder(std::string& out, const json::Value& record, std::size_t number,
                          std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow) {
    appendFolderStart(out, "        ", record::sessionHeading(record, number));
    std::size_t windowNumber = 0;
    for (const record::OutlineWindow& window : windows) {
        appendFolderStart(out, "            ", record::windowHeading(window, ++windowNumber));
        for (const record::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            out += "                <DT><A HREF=\"";
            appendEscaped(out, *tab.url);
            out += "\">";
            appendEscaped(out, record::linkText(tab));
            out += "</A>\n";
        }
        appendFolderEnd(out, "            ");
        if (afterWindow) afterWindow();
    }
    appendFolderEnd(out, "        ");
}

void appendBookmarkFileEnd(std::string& out) {
    appendFolderEnd(out, "    ");
    out += "</DL><p>\n";
}

namespace {

void startFile(StyleRun& run) { appendBookmarkFileStart(run.out); }
void appendFolder(StyleRun& run, const json::Value& record) {
    appendBookmarkFolder(run.out, record, run.session, record::readOutline(record, run.outline), run.handOnWhenFull);
}
void endFile(StyleRun& run) { appendBookmarkFileEnd(run.out); }

}  // namespace

const StyleWriter kBookmarkFileWriter{beginSteps<StatelessSteps<startFile, appendFolder, endFile>>};

}  // namespace pellora::exporting
