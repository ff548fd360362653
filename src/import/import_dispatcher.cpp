// SPDX-License-Identifier: MIT
#include "import/import_dispatcher.h"

#include <utility>

namespace pellora::import {
namespace {

// The extension as the file name gives it: the text after its last ".", letter case kept.
std::string_view pathExtension(const std::string& name) {
    // Only the last dot counts: "a.tar.gz" gives "gz", while "notes" and "notes." both give an
    // empty view. The view points into name, so the caller's string has to outlive it.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
}

// Whether some row would look at the input's first bytes: only then are they read.
bool firstBytesTell(std::span<const InputShape> shapes) {
    for (const InputShape& shape : shapes) {
        const auto* bytes = std::get_if<ReadFromBytes>(&shape.reading);
        if (bytes && bytes->recognises) return true;
    }
    return false;
}

}  // namespace

std::string inputName(const std::filesystem::path& path, Naming naming) {
    return naming == Naming::Unnamed ? "standard input" : path.stem().string();
}

const InputShape* shapeByKey(std::string_view key, std::span<const InputShape> shapes) {
    for (const InputShape& shape : shapes)
        if (shape.key == key) return &shape;
    return nullptr;
}

const InputShape* shapeByName(const std::filesystem::path& path, std::span<const InputShape> shapes) {
    // The extension is a view into this local string; the pointer returned is to a row of the
    // table, so it stays good after both are gone.
    const std::string name = path.filename().string();
    const std::string_view extension = pathExtension(name);
    if (extension.empty()) return nullptr;
    for (const InputShape& shape : shapes) {
        // A shared extension settles nothing: for "x.txt", rows that claim "txt" as Shared are
        // passed over and the search goes on to the content.
        if (shape.extensionRole != ExtensionRole::Decides) continue;
        for (std::string_view claimed : shape.extensions)
            if (claimed == extension) return &shape;
    }
    return nullptr;
}

const InputShape* shapeByFirstBytes(std::string_view firstBytes, std::span<const InputShape> shapes) {
    for (const InputShape& shape : shapes) {
        const auto* bytes = std::get_if<ReadFromBytes>(&shape.reading);
        // A row may have no recogniser, so the pointer is tested before the call; such a row is
        // never found by content.
        if (bytes && bytes->recognises && bytes->recognises(firstBytes)) return &shape;
    }
    return nullptr;
}

const InputShape* shapeByText(std::string_view text, std::span<const InputShape> shapes) {
    for (const InputShape& shape : shapes) {
        const auto* asText = std::get_if<ReadAsText>(&shape.reading);
        if (asText && asText->recognises && asText->recognises(text)) return &shape;
    }
    return nullptr;
}

namespace {

// The shape the input is in (the forced one, if any), and its import; the shape's reason
// when it fails.
Status importShaped(const std::filesystem::path& path, const ImportRequest& request, std::span<const InputShape> shapes,
                    ImportContext& context) {
    // Each step below runs only while shape is null, so a forced shape skips the whole search, and
    // a name that decides skips both looks at the content.
    const InputShape* shape = request.shape;
    if (!shape && request.naming == Naming::Named) shape = shapeByName(path, shapes);
    if (!shape && firstBytesTell(shapes)) {
        // What cannot be read here is reported by the text reading that follows.
        const Result<std::string> start = readFirstBytes(path, kFirstBytes);
        if (start) shape = shapeByFirstBytes(start.value(), shapes);
    }
    // A forced shape or one found by name can be of either kind, so the kind is asked of the row
    // itself. With no shape yet, the input goes on to be read as text.
    const auto* bytes = shape ? std::get_if<ReadFromBytes>(&shape->reading) : nullptr;
    if (bytes) return bytes->import(path, context);

    Result<TextBuffer> file = readTextFile(path);
    if (!file) return file.error();
    if (!shape) shape = shapeByText(file.value().text(), shapes);
    if (!shape) return Error{"the file is in no shape that can be imported"};
    // The get cannot meet the other kind: rows read from bytes returned above, and shapeByText
    // gives only text rows. The buffer is moved out here, after recognition has finished with its
    // text.
    return std::get<ReadAsText>(shape->reading).import(std::move(file).value(), context);
}

}  // namespace

ImportResult importInput(const std::filesystem::path& path, SessionSink& sink, std::span<const InputShape> shapes,
                         const ImportRequest& request) {
    const std::string name = inputName(path, request.naming);
    ImportContext context{sink, name, request.options ? *request.options : kNoFormatOptions,
                          ReadProgress(request.progress)};
    Status status = importShaped(path, request, shapes, context);
    // The counts are read once the import has returned, and they go back with a failed status too.
    return {std::move(status), context.counts};
}

}  // namespace pellora::import
