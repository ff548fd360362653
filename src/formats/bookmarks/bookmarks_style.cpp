// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmarks_style.h"

#include <string_view>

#include "platform/byte_set.h"
#include "record/record_windows.h"
#include "record/tab_groups.h"

namespace pellora::exporting {
namespace {

// Escaped for element text and quoted attribute values alike. Line breaks are references, so
// that every element stays on one line: Chromium reads a bookmark file line by line and drops
// a link or folder whose line a raw line feed breaks (and an HTML parser turns a raw carriage
// return into a line feed). Other control characters stay as they are: parsers differ on
// references to them (Python's drops them), while the raw byte reaches every reader.
constexpr ByteSet kEscaped("&<>\"\r\n");

void appendEscaped(std::string& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = kEscaped.findIn(text); i < text.size(); i = kEscaped.findIn(text, i + 1)) {
        out.append(text, plain, i - plain);
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.append("&#").append(std::to_string(static_cast<unsigned char>(text[i]))).push_back(';'); break;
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

void appendLinks(std::string& out, std::string_view indent, const record::OutlineWindow& window) {
    for (const record::OutlineTab& tab : window.tabs) {
        if (!tab.url) continue;
        out.append(indent).append("<DT><A HREF=\"");
        appendEscaped(out, *tab.url);
        out += "\">";
        appendEscaped(out, record::linkText(tab));
        out += "</A>\n";
    }
}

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
                          std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow,
                          SiblingNames* sessionNames) {
    std::string name = record::sessionHeading(record, number);
    appendFolderStart(out, "        ", sessionNames ? sessionNames->next(std::move(name)) : name);
    SiblingNames windowNames;
    std::size_t windowNumber = 0;
    for (const std::span<const record::OutlineWindow> parts : record::browserWindows(windows)) {
        appendFolderStart(out, "            ", windowNames.next(record::browserWindowHeading(parts, ++windowNumber)));
        SiblingNames groupNames;
        for (const record::OutlineWindow& part : parts) {
            if (!part.group) {
                appendLinks(out, "                ", part);
                continue;
            }
            appendFolderStart(out, "                ",
                              groupNames.next(record::groupWindowTitle(part.group->name, part.group->color)));
            appendLinks(out, "                    ", part);
            appendFolderEnd(out, "                ");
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

// Session folders are siblings across the whole export.
class BookmarkSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override { appendBookmarkFileStart(run.out); }
    void record(StyleRun& run, const json::Value& record) override {
        appendBookmarkFolder(run.out, record, run.session, record::readOutline(record, run.outline), run.handOnWhenFull,
                             &sessionNames_);
    }
    void finish(StyleRun& run) override { appendBookmarkFileEnd(run.out); }

private:
    SiblingNames sessionNames_;
};

}  // namespace

const StyleWriter kBookmarkFileWriter{beginSteps<BookmarkSteps>};

}  // namespace pellora::exporting
