// SPDX-License-Identifier: MIT
// Large, realistic session files of every shape Pellora leaves, for the benchmarks.
// Deterministic: the same shape, size and seed give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::bench {

// The shapes Pellora leaves, then the outline styles the converter writes and reads back
// (bookmark file, Markdown, link lines, CSV), a Firefox session file, a Tab Session Manager
// export and a Chromium Bookmarks file, written by the converter's own exporter, then other
// tab tools' exports: Session Buddy's (pretty-printed JSON, as it writes it) and Toby's
// (version 4). A Firefox session's size is that of the JSON inside it.
enum class Shape {
    Native, Document, DataUrl, PlistXml, PlistBinary, Bookmarks, Markdown, Links, Csv, Firefox, Tsm, Chromium,
    SessionBuddy, Toby
};

inline constexpr Shape kAllShapes[] = {Shape::Native,      Shape::Document,  Shape::DataUrl,      Shape::PlistXml,
                                       Shape::PlistBinary, Shape::Bookmarks, Shape::Markdown,     Shape::Links,
                                       Shape::Csv,         Shape::Firefox,   Shape::Tsm,          Shape::Chromium,
                                       Shape::SessionBuddy, Shape::Toby};

std::optional<Shape> shapeFromName(std::string_view name);
std::string_view shapeName(Shape shape);
// The file name extension that routes the file to its importer.
std::string_view shapeExtension(Shape shape);

inline constexpr std::uint64_t kDefaultSeed = 20240514;

// The bytes of one file of the shape, of about `targetBytes` (never less than one session).
// Sessions hold 5 to 40 windows, windows 1 to 60 tabs (fewer in files under 240 KB, so
// that a 10 KB file holds a few sessions), addresses 30 to 200 characters; some titles are
// non-ASCII, some hold quotes.
std::string generate(Shape shape, std::size_t targetBytes, std::uint64_t seed = kDefaultSeed);

}  // namespace pellora::bench
