// SPDX-License-Identifier: MIT
// The JSON layer as properties, on any text:
//  - parsing in place (padded) and parsing a copy agree;
//  - what the compact writer writes reads back to the same value, and writes the same text;
//    its size, computed ahead, is exact;
//  - what the pretty writer writes, in both slash modes, reads back to the same value
//    (its keys sorted).
#include <string>

#include "fuzz_support.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    Result<json::Value> parsed = json::parse(text);

    std::string padded(text);
    padded.append(json::kReadPadding, '\0');
    Result<json::Value> inPlace = json::parse(std::string_view(padded.data(), size), /*padded=*/true);
    fuzz::require(parsed.ok() == inPlace.ok(), "parsing in place and parsing a copy disagree");
    if (!parsed) {
        fuzz::require(!parsed.reason().empty(), "a parse error without a reason");
        return 0;
    }
    const json::Value& value = parsed.value();
    fuzz::require(inPlace.value() == value, "parsing in place gives another value");

    const std::string compact = json::writeCompact(value);
    fuzz::require(compact.find('\n') == std::string::npos, "compact output over more than one line");
    fuzz::require(json::compactSize(value) == compact.size(), "the compact size computed ahead is not exact");
    Result<json::Value> again = json::parse(compact);
    fuzz::require(again.ok(), "compact output does not parse");
    fuzz::require(again.value() == value, "compact output reads back to another value");
    fuzz::require(json::writeCompact(again.value()) == compact, "compact output is not stable");

    const json::Value sorted = fuzz::sortedKeys(value);
    for (json::Slash slash : {json::Slash::Escaped, json::Slash::Plain}) {
        const std::string pretty = json::writePretty(value, slash);
        Result<json::Value> read = json::parse(pretty);
        fuzz::require(read.ok(), "pretty output does not parse");
        fuzz::require(read.value() == sorted, "pretty output reads back to another value");
    }
    return 0;
}
