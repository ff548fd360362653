// SPDX-License-Identifier: MIT
#include "export/export_writer.h"

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "json_printing.h"
#include "support/json_fixtures.h"

#include "formats/export_styles.h"
#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

using json::Value;

// Every literal, non-overlapping occurrence of `from`, left to right.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // `from` must not be empty: `find` would match an empty text at `at` for good and the loop
    // would not end.
    std::string out;
    std::size_t at = 0;
    // `at` steps past the whole match, so text put in by `to` is not searched again. The stretch
    // before each match is copied as it is.
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size())
        out.append(text, at, found - at).append(to);
    // What follows the last match, or the whole text when nothing matched.
    return out.append(text, at);
}

// Readable JSON made by blind replacements over the whole pretty text: right only for
// records whose texts hold no quote or backslash and no text starting "[" or ending "]".
std::string readableByReplacement(const std::vector<Value>& sessions) {
    // The windows are a JSON text inside a JSON string, so their quotes and slashes come out
    // escaped a second time. The replacements below peel off that outer layer: a quote is written
    // as `\"`, and a slash, already `\/` in the windows text, as `\\\/`.
    std::string t = json::writePretty(Value(json::Array(sessions.begin(), sessions.end())));
    t = replaceAll(t, "\\\"", "\"");
    t = replaceAll(t, "\\\\\\/", "/");
    // Dropping the quotes around "[...]" turns the windows text into a real array. It would do the
    // same to a name such as "[x]", hence the limits on the records.
    t = replaceAll(t, "\"[", "[");
    t = replaceAll(t, "]\"", "]");
    // Parsing and writing again gives the unpacked windows the indentation of their new depth. If
    // the replacements spoiled the text, the empty list stands in, and the comparison with the
    // real export fails instead of reading a missing value.
    Result<Value> list = json::parse(t);
    Value l = list && json::isArrayOfObjects(list.value()) ? list.value() : Value(json::Array{});
    // The pretty writer escapes slashes again, so they are undone once more at the end, now at a
    // single level.
    return replaceAll(json::writePretty(l), "\\/", "/");
}

// One inner list is one window, one string is one tab's address, and the tab's title is "T "
// followed by that address. The records come from the importers' own builders, so the tests see
// windows stored as text.
Value builtRecord(std::string name, std::vector<std::vector<std::string>> windows) {
    json::Array built;
    for (const auto& urls : windows) {
        json::Array tabs;
        for (const std::string& url : urls) tabs.push_back(import::makeTabRecord(Value("T " + url), Value(url)));
        built.push_back(import::makeWindowRecord(std::move(tabs)));
    }
    return import::makeSessionRecord(std::move(name), built);
}

TEST(ExportWriter, PelloraStyleWritesRecordsAsTheyAre) {
    // 1e400 is beyond a double's range and comes out unchanged only if the number is kept as its
    // text. The windows stay a string: the stored `\/` becomes `\\\/`, its backslash and its slash
    // each escaped.
    const std::vector<Value> sessions = {
        json::makeObject({{"name", "A"}, {"extra", Value(json::Number{"1e400"})},
                          {"windows", R"([{"url":"https:\/\/a.org"}])"}}),
        json::makeObject({{"name", nullptr}})};
    EXPECT_EQ(renderExportText(ExportStyle::Pellora, sessions),
              R"([{"name":"A","extra":1e400,"windows":"[{\"url\":\"https:\\\/\\\/a.org\"}]"},{"name":null}])");
    // An export without records is still a valid JSON list.
    EXPECT_EQ(renderExportText(ExportStyle::Pellora, {}), "[]");
}

TEST(ExportWriter, ReadableJsonMatchesTheReplacementFormOnCleanRecords) {
    // The three records cover a window without tabs, texts outside ASCII and a session without
    // windows, while staying within what readableByReplacement can handle.
    const std::vector<Value> sessions = {
        builtRecord("Work", {{"https://a.org/x?q=1", "https://b.org/"}, {}}),
        builtRecord("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC", {{"https://c.org/\xC3\xA9"}}),
        builtRecord("Empty", {})};
    const std::string readable = renderExportText(ExportStyle::ReadableJson, sessions);
    EXPECT_EQ(readable, readableByReplacement(sessions));
    // The text is meant to be read by people, so no slash may keep its escape.
    EXPECT_EQ(readable.find("\\/"), std::string::npos);
    Result<Value> parsed = json::parse(readable);
    ASSERT_TRUE(parsed.ok());
    // In this style "windows" is an array in the output, though the record holds it as text. A
    // session without windows keeps the member as an empty array.
    const Value& firstWindows = *parsed.value().asArray()->at(0).find("windows");
    ASSERT_TRUE(firstWindows.isArray());
    EXPECT_EQ(*firstWindows.asArray()->at(0).find("title"), Value("2 tabs"));
    EXPECT_EQ(*parsed.value().asArray()->at(2).find("windows"), Value(json::Array{}));
}

TEST(ExportWriter, ReadableJsonSurvivesQuotesBackslashesAndBrackets) {
    // Each of the first three records holds text that blind replacement would damage: quotes and
    // backslashes, a name and an address with brackets, and a windows member that is not JSON. The
    // last has no windows member.
    const std::vector<Value> sessions = {
        builtRecord("say \"hi\" \\ there", {{"https://a.org/\"q\"\\"}}),
        builtRecord("[bracketed]", {{"[x]"}}),
        json::makeObject({{"name", "plain"}, {"notes", "ends with ]"}, {"windows", "not json ["}}),
        json::makeObject({{"name", "no windows"}})};
    Result<Value> parsed = json::parse(renderExportText(ExportStyle::ReadableJson, sessions));
    ASSERT_TRUE(parsed.ok());
    const json::Array& records = *parsed.value().asArray();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(*records[0].find("name"), Value("say \"hi\" \\ there"));
    const Value& tab = records[0].find("windows")->asArray()->at(0).find("tabs")->asArray()->at(0);
    EXPECT_EQ(*tab.find("url"), Value("https://a.org/\"q\"\\"));
    EXPECT_EQ(*records[1].find("name"), Value("[bracketed]"));
    // Windows text that cannot be parsed is written as the string it was, so nothing of the record
    // is lost.
    EXPECT_EQ(*records[2].find("windows"), Value("not json ["));
    EXPECT_EQ(*records[2].find("notes"), Value("ends with ]"));
    // A missing member stays missing and is not filled in with an empty array.
    EXPECT_EQ(records[3].find("windows"), nullptr);
}

TEST(ExportWriter, AStoredValueThatNoStyleHasWritesNothing) {
    const std::vector<Value> sessions = {builtRecord("A", {{"u"}})};
    // The values lie just below the first style, just past the last one and far outside.
    for (int stored : {-1, static_cast<int>(kExportStyles.size()), 1000}) {
        EXPECT_FALSE(exportStyleFromStored(stored).has_value()) << stored;
        // With no style the result is an empty text, not the "[]" of an export without records.
        EXPECT_EQ(renderExportText(exportStyleFromStored(stored), sessions), "") << stored;
    }
}

// The outline styles that head sessions and windows with their names.
constexpr ExportStyle kNamingStyles[] = {ExportStyle::Bookmarks, ExportStyle::Markdown, ExportStyle::Csv};

TEST(ExportWriter, OutlineStylesNameWhatHasNoUsableNameByItsPlace) {
    using testing::tab;
    using testing::window;
    const Value first = testing::record("First", {window("W", {tab("t", "https://a.org/")})});
    const Value firstWindow = window("Kept", {tab("t", "https://b.org/")});
    const json::Array tabs{tab("t", "https://c.org/")};
    // The window under test comes second, after a titled one, and its session comes second in the
    // export. A name wrongly built from 0, or from the number of unnamed items, would therefore
    // differ from "Session 2" or "Window 2".
    const auto second = [&](Value name, Value title) {
        return testing::record(std::move(name), {firstWindow, window(std::move(title), tabs)});
    };
    // The second session of its export, its unnamed window the second of the session.
    const Value byPlace = second("Session 2", "Window 2");
    const struct {
        const char* label;
        Value record;
    } cases[] = {
        {"empty", second("", "")},
        {"white space only", second(" \t\r\n", "\r\n ")},
        {"numbers", second(7, 1)},
        {"nulls", second(nullptr, nullptr)},
        {"missing", testing::unnamedRecord({firstWindow, json::makeObject({{"tabs", Value(tabs)}})})},
    };
    for (const ExportStyle style : kNamingStyles) {
        // The expected text comes from a record that carries the placeholder names as its real
        // ones, so the same check serves each style without spelling out its format.
        const std::string expected = renderExportText(style, std::vector<Value>{first, byPlace});
        for (const auto& c : cases)
            EXPECT_EQ(renderExportText(style, std::vector<Value>{first, c.record}), expected)
                << exportStyleInfo(style).name << ": " << c.label;
    }
}

// A shell that left sessions out hands each record on with its number in the drop: an
// unnamed session is called by that number, whatever its place in the export, in every
// style that names sessions; the rest of the text is what the places give.
TEST(ExportWriter, AnUnnamedSessionIsCalledByItsNumberInTheDrop) {
    using testing::tab;
    using testing::window;
    const Value named = testing::record("Named", {window("W", {tab("t", "https://a.org/")})});
    const Value unnamed = testing::record("", {window("W", {tab("t", "https://b.org/")})});
    const Value calledFour = testing::record("Session 4", {window("W", {tab("t", "https://b.org/")})});
    for (const ExportStyle style : kNamingStyles) {
        SCOPED_TRACE(exportStyleInfo(style).name);
        std::string text;
        ExportWriter writer(styleWriter(style), [&text](std::string_view piece) {
            text += piece;
            return Status();
        });
        // The second argument is the session's number. The unnamed session stands second but
        // carries 4, so "Session 2" would show that its place was used. The named one keeps its
        // name whatever its number.
        writer.append(named, 2);
        writer.append(unnamed, 4);
        ASSERT_TRUE(writer.finish());
        EXPECT_EQ(text, renderExportText(style, std::vector<Value>{named, calledFour}));
        // Makes sure that the style writes the name at all, since two texts that both lack it
        // would be equal too.
        EXPECT_NE(text.find("Session 4"), std::string::npos) << text;
    }
}

TEST(ExportWriter, TabsWithoutATextAddressAreLeftOutOfEveryOutlineStyle) {
    using testing::tab;
    using testing::window;
    // Without a last tab this gives the reference record. With one, the export must equal that
    // reference byte for byte, so a skipped tab may leave no blank line, separator or count
    // behind.
    const auto withLast = [](std::optional<Value> last) {
        json::Array tabs{tab("kept", "https://a.org/")};
        if (last) tabs.push_back(std::move(*last));
        return testing::record("S", {window("W", std::move(tabs))});
    };
    const Value without = withLast(std::nullopt);
    const struct {
        const char* label;
        Value tab;
    } cases[] = {
        {"null address", tab("no address", nullptr)},
        {"number address", tab("number", 7)},
        {"no address member", json::makeObject({{"title", "no url"}})},
    };
    for (const ExportStyle style : {ExportStyle::Text, ExportStyle::Bookmarks, ExportStyle::Markdown,
                                    ExportStyle::Links, ExportStyle::Csv, ExportStyle::Firefox}) {
        const std::string expected = renderExportText(style, std::vector<Value>{without});
        for (const auto& c : cases)
            EXPECT_EQ(renderExportText(style, std::vector<Value>{withLast(c.tab)}), expected)
                << exportStyleInfo(style).name << ": " << c.label;
    }
}

// A style that stamps its export with the time and fresh ids writes other bytes in those
// places on every run, of the same length: its texts are compared by length alone.
void expectSameExport(const std::string& streamed, const std::string& rendered, std::optional<ExportStyle> style) {
    // Rendering the same small record twice shows whether a style repeats itself, so no list of
    // time-stamped styles has to be kept here. With no style both texts are empty, and the full
    // comparison applies.
    const std::vector<Value> one = {builtRecord("A", {{"https://a.org/"}})};
    if (renderExportText(style, one) == renderExportText(style, one)) {
        // Comparing inside EXPECT_TRUE keeps megabytes of text out of the failure message.
        EXPECT_TRUE(streamed == rendered) << "the streamed export differs";
    } else {
        EXPECT_EQ(streamed.size(), rendered.size());
    }
}

TEST(ExportWriter, StreamedExportIsTheSameTextInPieces) {
    // Enough records for several pieces, and one record larger than a piece on its own.
    std::vector<Value> sessions;
    for (int i = 0; i < 400; ++i) {
        // Quotes in the second window's address make the escaping part of what has to match
        // between the two ways of writing.
        std::vector<std::string> urls(30, "https://example.org/" + std::to_string(i) + std::string(120, 'p'));
        sessions.push_back(builtRecord("S" + std::to_string(i), {urls, {"https://b.org/\"q\""}}));
    }
    // 9000 addresses of 150 bytes are 1,350,000 bytes, and the titles repeat them.
    sessions.push_back(builtRecord("big", {std::vector<std::string>(9000, std::string(150, 'b'))}));
    std::vector<std::optional<ExportStyle>> styles = {std::nullopt};
    for (const ExportStyleInfo& info : kExportStyles) styles.push_back(info.style);
    for (const std::optional<ExportStyle> style : styles) {
        SCOPED_TRACE(style ? exportStyleInfo(*style).name : "none");
        std::string streamed;
        std::size_t pieces = 0;
        ExportWriter writer(styleWriter(style), [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            streamed.append(piece);
            ++pieces;
            return Status{};
        });
        // Records arrive one at a time and in uneven batches.
        for (std::size_t at = 0, batch = 1; at < sessions.size(); at += batch, batch = batch % 7 + 1) {
            const std::span<const Value> records = std::span<const Value>(sessions).subspan(at);
            if (batch == 1)
                writer.append(records.front());
            else
                writer.appendAll(records.first(std::min(batch, records.size())));
        }
        // A sealed style's bytes exist only once the whole text does.
        const bool sealed = style && exportStyleInfo(*style).writer->seal;
        // Nothing may reach the sink before `finish` when the style is sealed, because a piece
        // handed on cannot be taken back.
        if (sealed) {
            EXPECT_EQ(pieces, 0u);
        }
        ASSERT_TRUE(writer.finish().ok());
        expectSameExport(streamed, renderExportText(style, sessions), style);
        // Without a style there is no text and so no count to expect. Otherwise a sealed style
        // must come in a single piece and the others in several.
        if (style) {
            EXPECT_EQ(pieces > 1, !sealed);
        }
    }
    // With no record appended, `finish` alone has to write the opening and the end of the export.
    for (const std::optional<ExportStyle> style : styles) {
        std::string streamed;
        ExportWriter writer(styleWriter(style), [&](std::string_view piece) {
            streamed.append(piece);
            return Status{};
        });
        EXPECT_TRUE(writer.finish().ok());
        expectSameExport(streamed, renderExportText(style, {}), style);
    }
}

// One session larger than the rest of the export together (a long list of links read as one
// session, a large browser session) is handed on a piece at a time, not rendered whole first:
// the pellora style within its windows text, the outline styles between its windows.
TEST(ExportWriter, ALargeRecordIsHandedOnInPieces) {
    // 20000 links over 200 windows give 100 tabs in each, so there are many borders between
    // windows at which a piece can end.
    std::vector<std::vector<std::string>> windows(200);
    for (int i = 0; i < 20000; ++i)
        windows[static_cast<std::size_t>(i % 200)].push_back("https://example.org/\"" + std::to_string(i) + "\"/" + std::string(150, 'p'));
    const std::vector<Value> sessions = {builtRecord("small", {{"https://a.org/"}}), builtRecord("large", windows),
                                         builtRecord("after", {{"https://b.org/"}})};
    // Guards the test itself: with a smaller record, the limit on the piece size below would prove
    // little.
    ASSERT_GT(sessions[1].find("windows")->asString()->size(), std::size_t{4} << 20);
    for (const ExportStyle style : {ExportStyle::Pellora, ExportStyle::Text, ExportStyle::Links, ExportStyle::Markdown,
                                    ExportStyle::Csv, ExportStyle::Bookmarks}) {
        SCOPED_TRACE(exportStyleInfo(style).name);
        std::string streamed;
        std::size_t largest = 0;
        ExportWriter writer(styleWriter(style), [&](std::string_view piece) {
            streamed.append(piece);
            largest = std::max(largest, piece.size());
            return Status{};
        });
        writer.appendAll(sessions);
        ASSERT_TRUE(writer.finish().ok());
        expectSameExport(streamed, renderExportText(style, sessions), style);
        // Rendering the large session whole would give one piece holding nearly the entire text,
        // far over an eighth of it.
        EXPECT_LT(largest, streamed.size() / 8);
        if (style != ExportStyle::Pellora) continue;
        // Reading the text back shows that the borders between pieces left the escaped quotes and
        // slashes of the windows text intact.
        Result<Value> parsed = json::parse(streamed);
        ASSERT_TRUE(parsed.ok()) << parsed.reason();
        EXPECT_EQ(*parsed.value().asArray(), json::Array(sessions.begin(), sessions.end()));
    }
}

TEST(ExportWriter, StreamingStopsAtTheFirstFailedWrite) {
    // About 12 MB of addresses and titles, enough that the sink would be called many times if the
    // first failure did not stop it.
    std::vector<Value> sessions(3000, builtRecord("S", {std::vector<std::string>(20, std::string(100, 'u'))}));
    int calls = 0;
    ExportWriter writer(styleWriter(ExportStyle::Pellora), [&](std::string_view) -> Status {
        ++calls;
        return Error{"No space left on device"};
    });
    writer.appendAll(sessions);
    const Status status = writer.finish();
    ASSERT_FALSE(status.ok());
    // The error raised during `appendAll` is kept and reported by `finish`, and one call in total
    // means that neither of them tried the sink again.
    EXPECT_EQ(status.reason(), "No space left on device");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pellora::exporting
