// SPDX-License-Identifier: MIT
#include "import/session_sink.h"

#include "export/export_style.h"
#include "export/record_windows.h"
#include "export/text_lines.h"

namespace pellora::import {

void SessionSink::addSessionRecord(SessionRecord record, RecordOrigin origin) {
    const std::size_t number = ++delivered_;
    if (filter_ && !filter_(record, number, origin)) return;
    if (preference_.exportStyle() == exporting::storedValue(exporting::ExportStyle::Text))
        exporting::appendTextLines(exporting::readOutline(record, outline_), collections_.sessionsURLS);
    else
        collections_.sessions.push_back(std::move(record));
    if (onCollected_) onCollected_(collections_);
}

}  // namespace pellora::import
