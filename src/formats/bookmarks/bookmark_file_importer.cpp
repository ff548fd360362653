// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmark_file_importer.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/bookmarks/bookmark_folders.h"
#include "formats/bookmarks/declared_charset.h"
#include "platform/ascii_case.h"
#include "platform/text_file.h"

namespace pellora::import {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLookedAt = 4096;
// The parser is fed about this much at a time, so that its own copy of the input stays small.
constexpr std::size_t kChunk = 256 * 1024;

// libxml2 looks through all the open elements for each end tag without a start tag and each
// misplaced <body>: deep nesting with many of those would cost it the square of the input.
// Past this many element visits per input byte (and a floor) the file is refused.
constexpr std::size_t kVisitsPerByte = 32;
constexpr std::size_t kVisitsFloor = std::size_t{1} << 22;

// The next piece to feed: up to a '>' near kChunk on. Given a piece that ends inside a quoted
// attribute, libxml2 2.9's push parser stops reading until the input ends, holding all the
// rest; pieces that end after a tag's '>' keep it reading as they come.
std::size_t pieceSize(std::string_view rest) {
    if (rest.size() <= kChunk) return rest.size();
    const std::size_t before = rest.rfind('>', kChunk - 1);
    if (before != std::string_view::npos) return before + 1;
    const std::size_t after = rest.find('>', kChunk);
    return after == std::string_view::npos ? rest.size() : after + 1;
}

std::string_view withoutLeadingSpace(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t start = text.find_first_not_of(" \t\r\n\f");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The value of the attribute `name` (libxml2 gives HTML's names in lower case); null when
// the element has none, or the attribute no value.
const char* attributeOf(const xmlChar** attributes, std::string_view name) {
    if (!attributes) return nullptr;
    for (const xmlChar** at = attributes; at[0]; at += 2)
        if (at[1] && std::string_view(reinterpret_cast<const char*>(at[0])) == name)
            return reinterpret_cast<const char*>(at[1]);
    return nullptr;
}

// The reading of one file: libxml2's SAX events, made into folders and links.
class Reading {
public:
    Reading(ImportContext& context, std::size_t inputSize)
        : folders_(context), visitsLeft_(kVisitsFloor + kVisitsPerByte * inputSize) {}

    void start(std::string_view name, const xmlChar** attributes);
    void end(std::string_view name);
    void text(std::string_view text) {
        if (capture_ != Capture::None) text_.append(text);
    }
    // Counts what an error of the markup cost libxml2; stops it when that is too much.
    void noteError(const xmlError& error);
    bool tooBroken() const { return tooBroken_; }
    void doctype(std::string_view name) {
        if (equalsIgnoringAsciiCase(name, "netscape-bookmark-file-1")) bookmarkDoctype_ = true;
    }

    Status finish() {
        endCapture();
        if (!bookmarkDoctype_ && !listItemSeen_) return Error{"not a bookmark file: no bookmark list found"};
        return folders_.finish();
    }

private:
    enum class Capture { None, FileHeading, Heading, Link };
    void endCapture();

    BookmarkFolders folders_;
    Capture capture_ = Capture::None;
    std::string text_;  // of the heading or link being read
    std::string href_;
    bool headingRead_ = false;  // a heading was read and waits for its list
    std::string heading_;
    bool toolbar_ = false;      // the heading being read, or waiting, marks a browser's toolbar
    std::vector<bool> listIsFolder_;  // for every open <DL>: whether a heading opened it
    std::size_t visitsLeft_;
    bool tooBroken_ = false;
    bool bookmarkDoctype_ = false;
    bool listItemSeen_ = false;  // a <DT> inside a <DL>: what makes a page a bookmark file
};

void Reading::noteError(const xmlError& error) {
    if (error.code != XML_ERR_TAG_NAME_MISMATCH && error.code != XML_HTML_STRUCURE_ERROR) return;
    auto* context = static_cast<htmlParserCtxtPtr>(error.ctxt);
    if (!context || tooBroken_) return;
    const auto visits = static_cast<std::size_t>(std::max(context->nameNr, 1));
    if (visits <= visitsLeft_) {
        visitsLeft_ -= visits;
        return;
    }
    tooBroken_ = true;
    xmlStopParser(context);
}

void Reading::endCapture() {
    if (capture_ == Capture::Heading) {
        heading_ = std::move(text_);
        headingRead_ = true;
    } else if (capture_ == Capture::FileHeading) {
        folders_.setFileHeading(text_);
    } else if (capture_ == Capture::Link) {
        folders_.addLink(href_, text_);
    }
    capture_ = Capture::None;
    text_.clear();
}

// An item, heading, link or list that starts ends whatever text was being read, so that an
// unclosed <A> or <H3> cannot swallow the rest of the file.
void Reading::start(std::string_view name, const xmlChar** attributes) {
    const bool item = name == "dt" || name == "a" || name == "h3" || name == "h1";
    if (!item && name != "dl") return;
    endCapture();
    if (name == "dl") {
        listIsFolder_.push_back(headingRead_);
        if (headingRead_) folders_.startFolder(std::move(heading_), toolbar_);
        headingRead_ = false;
        return;
    }
    headingRead_ = false;  // a heading without a list: an empty folder
    if (name == "dt" && !listIsFolder_.empty()) listItemSeen_ = true;
    if (name == "h1") {
        capture_ = Capture::FileHeading;
        return;
    }
    if (name == "h3") {
        capture_ = Capture::Heading;
        toolbar_ = attributeOf(attributes, "personal_toolbar_folder") != nullptr;
        return;
    }
    if (name != "a") return;
    if (const char* href = attributeOf(attributes, "href")) {
        href_ = href;
        capture_ = Capture::Link;
    }
}

void Reading::end(std::string_view name) {
    if ((name == "a" && capture_ == Capture::Link) || (name == "h3" && capture_ == Capture::Heading) ||
        (name == "h1" && capture_ == Capture::FileHeading))
        endCapture();
    if (name != "dl" || listIsFolder_.empty()) return;
    endCapture();
    const bool folder = listIsFolder_.back();
    listIsFolder_.pop_back();
    if (folder) folders_.endFolder();
}

Reading& readingOf(void* context) { return *static_cast<Reading*>(context); }

std::string_view nameOf(const xmlChar* name) { return reinterpret_cast<const char*>(name); }

void onStart(void* context, const xmlChar* name, const xmlChar** attributes) {
    readingOf(context).start(nameOf(name), attributes);
}
void onEnd(void* context, const xmlChar* name) { readingOf(context).end(nameOf(name)); }
void onText(void* context, const xmlChar* text, int size) {
    readingOf(context).text({reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)});
}
void onDoctype(void* context, const xmlChar* name, const xmlChar*, const xmlChar*) {
    if (name) readingOf(context).doctype(nameOf(name));
}
// Errors in the markup are read past, never printed.
void onError(void* context, xmlErrorPtr error) {
    if (error) readingOf(context).noteError(*error);
}

htmlSAXHandler handlers() {
    htmlSAXHandler sax{};
    sax.startElement = onStart;
    sax.endElement = onEnd;
    sax.characters = onText;
    sax.ignorableWhitespace = onText;
    sax.cdataBlock = onText;
    sax.internalSubset = onDoctype;
    sax.serror = onError;
    sax.initialized = XML_SAX2_MAGIC;  // so that libxml2 reports errors through serror
    return sax;
}

struct ContextFree {
    void operator()(htmlParserCtxtPtr context) const { htmlFreeParserCtxt(context); }
};

}  // namespace

bool startsLikeBookmarkFile(std::string_view text) {
    const std::string_view start = withoutLeadingSpace(text.substr(0, kLookedAt));
    if (!start.starts_with('<')) return false;
    const std::string lower = toLowerAscii(start);
    if (lower.starts_with("<!doctype netscape-bookmark-file-1>")) return true;
    const std::size_t list = lower.find("<dl");
    return list != std::string::npos && lower.find("<dt", list) != std::string::npos;
}

Status importBookmarkFile(TextBuffer file, ImportContext& context) {
    std::string_view text = file.text();
    // A byte order mark says UTF-8 whatever the file declares, as it does to a browser.
    const bool marked = text.starts_with(kByteOrderMark);
    if (marked) text.remove_prefix(kByteOrderMark.size());
    const std::optional<std::string> declared = marked ? std::nullopt : declaredCharset(text);
    const std::string encoding = declared ? encodingOf(*declared) : std::string(kUtf8);
    const bool utf8 = encoding == kUtf8;
    if (utf8 && !isValidUtf8(text)) return Error{"not valid UTF-8 text", ErrorKind::Unreadable};

    Reading reading(context, text.size());
    htmlSAXHandler sax = handlers();
    std::unique_ptr<htmlParserCtxt, ContextFree> parser(htmlCreatePushParserCtxt(
        &sax, &reading, nullptr, 0, nullptr, utf8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE));
    if (!parser) return Error{"out of memory reading the bookmark file", ErrorKind::Unreadable};
    // The encoding is chosen here, once: a <META> in the file changes nothing while it is read.
    htmlCtxtUseOptions(parser.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                         HTML_PARSE_IGNORE_ENC);
    if (!utf8) {
        xmlCharEncodingHandlerPtr decoder = xmlFindCharEncodingHandler(encoding.c_str());
        if (!decoder) return Error{"the bookmark file declares a character set that cannot be read (" + *declared + ")"};
        xmlSwitchToEncoding(parser.get(), decoder);  // which the parser then owns
    }
    do {
        const std::size_t size = pieceSize(text);
        htmlParseChunk(parser.get(), text.data(), static_cast<int>(size), size == text.size());
        text.remove_prefix(size);
    } while (!text.empty() && !reading.tooBroken());
    if (reading.tooBroken())
        return Error{"the bookmark file's markup is too broken to read: end tags without start tags, or "
                     "misplaced <body> tags, deep inside nested elements"};
    if (parser->errNo == XML_ERR_NO_MEMORY) return Error{"out of memory reading the bookmark file", ErrorKind::Unreadable};
    return reading.finish();
}

Status readBookmarkFile(const std::filesystem::path& path, ImportContext& context) {
    Result<TextBuffer> bytes = readFileBytes(path);
    if (!bytes) return bytes.error();
    return importBookmarkFile(std::move(bytes).value(), context);
}

}  // namespace pellora::import
