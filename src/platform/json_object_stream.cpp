// SPDX-License-Identifier: MIT
#include "platform/json_object_stream.h"

#include <unordered_map>
#include <vector>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::json {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand walks the root object over the parser's index of the text and builds
// nothing. Each array or object below it is read on its own by a PartReader (elements of
// member arrays at level 3, members' objects at level 2), with the limits that apply at
// those levels. So the whole text is checked before anything is built, and only one part
// at a time is ever held in the parser's tree form.
struct ObjectStream::Impl {
    explicit Impl(TextBuffer buffer) : text(std::move(buffer)) {}

    struct Member {
        std::string key;
        std::size_t field = 0;            // the place of its last value among all members
        std::string_view part;            // an array's or object's text
        std::optional<Value> scalar;      // or the scalar itself
        std::optional<std::size_t> objectCount;
    };

    TextBuffer text;
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    ondemand::document document;
    detail::PartReader memberReader{2};
    detail::PartReader elementReader{3};

    std::vector<Member> members;
    std::unordered_map<std::string, std::size_t> byKey;

    std::optional<std::size_t> walking;  // the member whose elements are being taken
    ondemand::array_iterator next;
    std::size_t left = 0;                // its elements not yet taken

    Status check();
    Status walkTo(std::size_t member);

private:
    simdjson::error_code checkMember(ondemand::value value, Member& member, Status& refused);
    simdjson::error_code checkArray(ondemand::value value, Member& member, Status& refused);
};

// A member's value: its text checked and kept (or its scalar built), arrays element by
// element. A part a reader refuses is reported through `refused`.
simdjson::error_code ObjectStream::Impl::checkMember(ondemand::value value, Member& member, Status& refused) {
    member.part = {};
    member.scalar.reset();
    member.objectCount.reset();
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    if (type == ondemand::json_type::array) return checkArray(value, member, refused);
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return e;
        if (auto e = object.raw_json().get(member.part)) return e;
        refused = memberReader.read(member.part, nullptr);
        return simdjson::SUCCESS;
    }
    member.scalar.emplace();
    return detail::buildOnDemand(value, 2, *member.scalar);
}

simdjson::error_code ObjectStream::Impl::checkArray(ondemand::value value, Member& member, Status& refused) {
    const std::string_view token = value.raw_json_token();
    ondemand::array array;
    if (auto e = value.get_array().get(array)) return e;
    detail::ElementsFound found;
    if (auto e = detail::checkElements(array, elementReader, found, refused)) return e;
    if (!refused) return simdjson::SUCCESS;
    // The array's text runs from its "[" to the token after its "]".
    const char* end = nullptr;
    if (auto e = document.current_location().get(end)) {
        if (e != simdjson::OUT_OF_BOUNDS) return e;
        end = text.text().data() + text.text().size();
    }
    member.part = std::string_view(token.data(), static_cast<std::size_t>(end - token.data()));
    if (found.allObjects) member.objectCount = found.count;
    return simdjson::SUCCESS;
}

Status ObjectStream::Impl::check() {
    const std::string_view body = detail::skipByteOrderMark(text.text());
    if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
        return parseError(e);
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    std::size_t field = 0;
    for (auto item : root) {
        std::string_view name;
        if (auto e = item.unescaped_key().get(name)) return parseError(e);
        std::string key(name);
        ondemand::value value;
        if (auto e = item.value().get(value)) return parseError(e);
        Member checked;
        Status refused;
        if (auto e = checkMember(value, checked, refused)) return parseError(e);
        if (!refused) return refused;
        checked.field = field++;
        const auto [at, added] = byKey.try_emplace(key, members.size());
        if (added) {
            checked.key = std::move(key);
            members.push_back(std::move(checked));
        } else {
            checked.key = std::move(members[at->second].key);
            members[at->second] = std::move(checked);
        }
    }
    if (Status end = detail::checkNothingFollows(document); !end) return end;
    return {};
}

// Walks the checked text again, up to the first element of the member's last value.
Status ObjectStream::Impl::walkTo(std::size_t member) {
    document.rewind();
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    std::size_t field = 0;
    for (auto item : root) {
        if (field++ != members[member].field) continue;
        ondemand::array array;
        if (auto e = item.value().get_array().get(array)) return parseError(e);
        if (auto e = array.begin().get(next)) return parseError(e);
        walking = member;
        left = *members[member].objectCount;
        return {};
    }
    return Error{"not valid JSON (the member is gone)"};
}

bool startsWithObject(std::string_view text) { return detail::firstSignificantCharacter(text) == '{'; }

Result<ObjectStream> ObjectStream::open(TextBuffer text) {
    auto impl = std::make_unique<Impl>(std::move(text));
    if (Status checked = impl->check(); !checked) return Error{checked.reason()};
    return ObjectStream(std::move(impl));
}

ObjectStream::ObjectStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ObjectStream::ObjectStream(ObjectStream&&) noexcept = default;
ObjectStream& ObjectStream::operator=(ObjectStream&&) noexcept = default;
ObjectStream::~ObjectStream() = default;

std::size_t ObjectStream::size() const { return impl_->members.size(); }

const std::string& ObjectStream::key(std::size_t member) const { return impl_->members[member].key; }

std::optional<std::size_t> ObjectStream::find(std::string_view key) const {
    const auto at = impl_->byKey.find(std::string(key));
    return at == impl_->byKey.end() ? std::nullopt : std::optional<std::size_t>(at->second);
}

Result<Value> ObjectStream::value(std::size_t member) {
    const Impl::Member& m = impl_->members[member];
    if (m.scalar) return *m.scalar;
    Value built;
    if (Status read = impl_->memberReader.read(m.part, &built); !read) return Error{read.reason()};
    return built;
}

std::optional<std::size_t> ObjectStream::objectCount(std::size_t member) const {
    return impl_->members[member].objectCount;
}

Result<Value> ObjectStream::nextElement(std::size_t member) {
    if (!impl_->members[member].objectCount) return Error{"the member is not a list of objects"};
    if (impl_->walking != member)
        if (Status found = impl_->walkTo(member); !found) return Error{found.reason()};
    if (impl_->left == 0) return Error{"no element is left"};
    ondemand::value element;
    if (auto e = (*impl_->next).get(element)) return parseError(e);
    Value built;
    Status refused;
    if (auto e = detail::readValue(element, impl_->elementReader, &built, refused)) return parseError(e);
    if (!refused) return Error{refused.reason()};
    ++impl_->next;
    --impl_->left;
    return built;
}

}  // namespace pellora::json
