// SPDX-License-Identifier: MIT
// What the files outside the programs say about input against the table of input shapes:
// the desktop entry's MIME types, the man pages' shapes and extensions, the README's. A
// shape or an extension added to the table fails here until each of them names it.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/input_shapes.h"

namespace pellora::import {
namespace {

using Words = std::set<std::string>;

std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(PELLORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative << " cannot be read";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text between the first `from` and the `to` after it; empty (and a failure) without them.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    const std::size_t end = start == std::string::npos ? start : text.find(to, start + from.size());
    EXPECT_NE(end, std::string::npos) << "no \"" << from << "\" ... \"" << to << "\"";
    return end == std::string::npos ? std::string() : text.substr(start + from.size(), end - start - from.size());
}

// Every `pattern`'s first group in the text.
Words matches(const std::string& text, const std::string& pattern) {
    Words found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

Words claimed() {
    Words extensions;
    for (std::string_view extension : claimedExtensions()) extensions.insert(std::string(extension));
    return extensions;
}

Words shapeNames() {
    Words names;
    for (const InputShape& shape : kInputShapes) names.insert(std::string(shape.name));
    return names;
}

// A roff line as plain text: no leading macro, "\-" as "-", no quotes.
std::string roffPlain(std::string line) {
    line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ )"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    return line;
}

// The .TP items of a man page's section: each tag, in plain text, with the lines under it.
std::vector<std::pair<std::string, std::string>> pageItems(const std::string& page, const std::string& section) {
    std::vector<std::pair<std::string, std::string>> items;
    bool inside = false, tagNext = false;
    for (const std::string& line : linesOf(page)) {
        if (line.starts_with(".SH")) inside = line == ".SH " + section;
        if (!inside) continue;
        if (line.starts_with(".TP")) {
            tagNext = true;
        } else if (tagNext) {
            items.emplace_back(roffPlain(line), std::string());
            tagNext = false;
        } else if (line.starts_with(".PP")) {
            items.emplace_back();  // the end of the list's last item
        } else if (!items.empty()) {
            items.back().second += line + "\n";
        }
    }
    std::erase_if(items, [](const auto& item) { return item.first.empty(); });
    return items;
}

TEST(InputShapesDocumented, TheDesktopEntryOpensTheAcceptedFiles) {
    Words expected;
    for (const std::string& extension : claimed())
        for (const ExtensionMimeType& type : kExtensionMimeTypes)
            if (type.extension == extension) expected.insert(std::string(type.mimeType));
    const std::string entry = readSource("data/" PELLORA_APP_ID ".desktop");
    const Words listed = matches(between(entry, "\nMimeType=", "\n"), "([^;]+);?");
    EXPECT_EQ(listed, expected);
}

TEST(InputShapesDocumented, TheAppsManPageListsTheAcceptedExtensions) {
    const std::string page = readSource("data/man/pellora.1");
    const std::string sentence = between(page, "Drop files whose names end in", "on the window");
    EXPECT_EQ(matches(sentence, R"((?:^|\s)\.([a-z0-9]+))"), claimed()) << sentence;
}

// Every shape is an item of the converter's man page, with the key that --from takes; where a
// shape's extension decides, the item says so.
TEST(InputShapesDocumented, TheConvertersManPageDescribesEveryShape) {
    const auto items = pageItems(readSource("data/man/pellora-convert.1"), "DESCRIPTION");
    Words described;
    for (const auto& [tag, body] : items) described.insert(tag);
    EXPECT_EQ(described, shapeNames());
    for (const InputShape& shape : kInputShapes) {
        const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.first == shape.name; });
        if (item == items.end()) continue;
        // roff writes each "-" as "\-".
        const std::string key = std::regex_replace(std::string(shape.key), std::regex("-"), "\\\\-");
        EXPECT_TRUE(std::regex_search(item->second, std::regex("\\\\-\\\\-from " + key + "(?![a-z\\\\-])")))
            << shape.name << ": " << item->second;
        if (shape.extensionRole != ExtensionRole::Decides) continue;
        for (std::string_view extension : shape.extensions)
            EXPECT_NE(item->second.find(" ." + std::string(extension)), std::string::npos) << shape.name << ": " << item->second;
    }
}

TEST(InputShapesDocumented, TheReadmeNamesEveryShapeAndTheAcceptedExtensions) {
    const std::string readme = readSource("README.md");
    const std::string sentence = between(readme, "Drop ", "session files");
    EXPECT_EQ(matches(sentence, R"(`\.([a-z0-9]+)`)"), claimed()) << sentence;

    // One row of the table of input shapes for each shape, with its key; where its extension
    // decides, the row names the extension.
    const std::string table = between(readme, "| input shape | `--from` | recognised by |\n|---|---|---|\n", "\n\n");
    const std::vector<std::string> rows = linesOf(table);
    EXPECT_EQ(rows.size(), kInputShapes.size()) << table;
    for (const InputShape& shape : kInputShapes) {
        const auto named = [&](const std::string& row) {
            return row.substr(0, row.find(" | ")).find(shape.name) != std::string::npos;
        };
        const auto row = std::find_if(rows.begin(), rows.end(), named);
        ASSERT_NE(row, rows.end()) << shape.name << " has no row";
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), named), 1) << shape.name;
        EXPECT_NE(row->find(" | `" + std::string(shape.key) + "` | "), std::string::npos) << *row;
        if (shape.extensionRole != ExtensionRole::Decides) continue;
        for (std::string_view extension : shape.extensions)
            EXPECT_NE(row->find("`" + std::string(extension) + "`"), std::string::npos) << *row;
    }
}

}  // namespace
}  // namespace pellora::import
