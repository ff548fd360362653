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

// On-Demand walks the root object once over the parser's index of the text, building
// nothing. Each array or object below it is read on its own by a PartReader (elements of
// member arrays at level 3, members' objects at level 2), with the limits that apply at
// those levels. So the whole text is checked before anything is built. The walk keeps
// where each member's value lies and, for an array of objects, where each element ends;
// then the parser and its index (up to four bytes per byte of text) are let go, and an
// element is built from its own text when it is asked for. Only one part at a time is ever
// held in the parser's tree form.
struct ObjectStream::Impl {
    explicit Impl(TextBuffer buffer) : text(std::move(buffer)), body(detail::skipByteOrderMark(text.text())) {}

    struct Member {
        std::string key;
        std::string_view part;            // an array's or object's text
        std::optional<Value> scalar;      // or the scalar itself
        std::optional<detail::ObjectElements> objects;  // an array of objects only
    };

    TextBuffer text;
    std::string_view body;  // the text after a byte-order mark
    detail::PartReader memberReader{2};
    detail::PartReader elementReader{3};

    std::vector<Member> members;
    std::unordered_map<std::string, std::size_t> byKey;

    Status check();

private:
    Status checkMember(ondemand::document& document, ondemand::value value, Member& member);
    Status checkArray(ondemand::document& document, ondemand::value value, Member& member);
};

// A member's value: its text checked and kept (or its scalar built), arrays element by
// element. Fails with the parser's refusal or a reader's.
Status ObjectStream::Impl::checkMember(ondemand::document& document, ondemand::value value, Member& member) {
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return parseError(e);
    if (type == ondemand::json_type::array) return checkArray(document, value, member);
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return parseError(e);
        if (auto e = object.raw_json().get(member.part)) return parseError(e);
        return memberReader.read(member.part, nullptr);
    }
    member.scalar.emplace();
    if (auto e = detail::buildOnDemand(value, 2, *member.scalar)) return parseError(e);
    return {};
}

Status ObjectStream::Impl::checkArray(ondemand::document& document, ondemand::value value, Member& member) {
    const std::string_view token = value.raw_json_token();
    ondemand::array array;
    if (auto e = value.get_array().get(array)) return parseError(e);
    detail::ElementsFound found;
    found.from = body.data();
    if (Status checked = detail::checkElements(array, elementReader, found); !checked) return checked;
    // The array's text runs from its "[" to the token after its "]".
    const char* end = nullptr;
    if (auto e = document.current_location().get(end)) {
        if (e != simdjson::OUT_OF_BOUNDS) return parseError(e);
        end = body.data() + body.size();
    }
    member.part = std::string_view(token.data(), static_cast<std::size_t>(end - token.data()));
    if (found.allObjects) member.objects = std::move(found.objects);
    return {};
}

Status ObjectStream::Impl::check() {
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    ondemand::document document;
    if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
        return parseError(e);
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    for (auto item : root) {
        std::string_view name;
        if (auto e = item.unescaped_key().get(name)) return parseError(e);
        std::string key(name);
        ondemand::value value;
        if (auto e = item.value().get(value)) return parseError(e);
        Member checked;
        if (Status read = checkMember(document, value, checked); !read) return read;
        const auto [at, added] = byKey.try_emplace(key, members.size());
        if (added) {
            checked.key = std::move(key);
            members.push_back(std::move(checked));
        } else {
            checked.key = std::move(members[at->second].key);
            members[at->second] = std::move(checked);
        }
    }
    return detail::checkNothingFollows(document);
}

bool startsWithObject(std::string_view text) { return detail::firstSignificantCharacter(text) == '{'; }

Result<ObjectStream> ObjectStream::open(TextBuffer text) {
    auto impl = std::make_unique<Impl>(std::move(text));
    if (Status checked = impl->check(); !checked) return checked.error();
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
    if (Status read = impl_->memberReader.read(m.part, &built); !read) return read.error();
    return built;
}

std::optional<std::size_t> ObjectStream::objectCount(std::size_t member) const {
    const std::optional<detail::ObjectElements>& objects = impl_->members[member].objects;
    return objects ? std::optional<std::size_t>(objects->ends.size()) : std::nullopt;
}

Result<Value> ObjectStream::nextElement(std::size_t member) {
    std::optional<detail::ObjectElements>& objects = impl_->members[member].objects;
    if (!objects) return Error{"the member is not a list of objects"};
    return objects->take(impl_->body, impl_->elementReader);
}

}  // namespace pellora::json
