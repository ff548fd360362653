// SPDX-License-Identifier: MIT
#include "select/session_choice.h"

#include <charconv>

#include "platform/case_folding.h"
#include "record/record_windows.h"

namespace pellora::select {
namespace {

bool parseNumber(std::string_view text, std::size_t& number) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= 1;
}

}  // namespace

Result<SessionRange> parseSessionRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    SessionRange range;
    const bool read = dash == std::string_view::npos
                          ? parseNumber(text, range.first) && parseNumber(text, range.last)
                          : parseNumber(text.substr(0, dash), range.first) && parseNumber(text.substr(dash + 1), range.last);
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "..." + std::string here.
    if (!read)
        return Error{std::string("\"").append(text).append("\" is not a session number (1, 2, ...) or a range such as 3-7"),
                     ErrorKind::Usage};
    if (range.first > range.last)
        return Error{"the range \"" + std::string(text) + "\" ends before it starts", ErrorKind::Usage};
    return range;
}

void SessionChoice::addRange(SessionRange range, std::string asGiven) {
    choices_.push_back(Choice{std::move(asGiven), range, {}, false, false});
}

void SessionChoice::addName(std::string_view text) {
    choices_.push_back(Choice{"--name \"" + std::string(text) + "\"", {}, foldCase(text), true, false});
}

bool SessionChoice::keeps(const json::Value& record, std::size_t number) {
    const json::Value* name = record.find("name");
    return keeps(name && name->isString() ? std::string_view(*name->asString()) : std::string_view(), number);
}

bool SessionChoice::keeps(std::string_view name, std::size_t number) {
    if (choices_.empty()) return true;
    std::string foldedName;
    bool nameFolded = false;
    bool kept = false;
    for (Choice& choice : choices_) {
        bool matches = false;
        if (!choice.byName) {
            matches = choice.range.first <= number && number <= choice.range.last;
        } else {
            // A session without a usable name goes by the heading the exports give it.
            if (!nameFolded) foldedName = foldCase(record::sessionHeading(name, number));
            nameFolded = true;
            matches = foldedName.find(choice.foldedName) != std::string::npos;
        }
        choice.matched = choice.matched || matches;
        kept = kept || matches;
    }
    return kept;
}

std::vector<std::string> SessionChoice::unmatched() const {
    std::vector<std::string> left;
    for (const Choice& choice : choices_)
        if (!choice.matched) left.push_back(choice.asGiven);
    return left;
}

}  // namespace pellora::select
