// SPDX-License-Identifier: MIT
// The short reasons the JSON reader gives when a text is not what it reads.
#include <cctype>
#include <string>

#include <simdjson.h>

#include "platform/json_reader_detail.h"

namespace pellora::json::detail {
namespace {

// Why a text is not JSON, in words a user reads: the common mistakes by name, the rest in
// the parser's own words.
std::string plainly(simdjson::error_code code) {
    switch (code) {
        case simdjson::TAPE_ERROR: return "a comma, colon, bracket or brace is missing or out of place";
        case simdjson::STRING_ERROR: return "a quoted text is not written correctly";
        case simdjson::UNCLOSED_STRING: return "a quoted text is never closed";
        case simdjson::UNESCAPED_CHARS: return "a quoted text holds a line break or another control character";
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR: return "a word other than true, false or null";
        case simdjson::NUMBER_ERROR: return "a number is not written correctly";
        case simdjson::NUMBER_OUT_OF_RANGE: return "a number is too large";
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: return "the brackets and braces do not pair up";
        case simdjson::TRAILING_CONTENT: return "there is text after the end of the document";
        default: break;
    }
    std::string words = simdjson::error_message(code);
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
    return words;
}

}  // namespace

Error parseError(simdjson::error_code code) {
    switch (code) {
        case simdjson::UTF8_ERROR: return Error{"not valid UTF-8"};
        case simdjson::DEPTH_ERROR: return Error{"JSON nested too deeply"};
        case simdjson::EMPTY: return Error{"not JSON: the text is empty"};
        case simdjson::CAPACITY: return Error{"JSON document too large"};
        case simdjson::MEMALLOC: return Error{"out of memory reading JSON"};
        default: return Error{"not valid JSON: " + plainly(code)};
    }
}

Status checkNothingFollows(simdjson::ondemand::document& document) {
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return Error{"not valid JSON: " + plainly(simdjson::TRAILING_CONTENT)};
    return {};
}

}  // namespace pellora::json::detail
