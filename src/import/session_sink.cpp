// SPDX-License-Identifier: MIT
#include "import/session_sink.h"

namespace pellora::import {

void SessionSink::addSessionRecord(SessionRecord record, RecordOrigin origin) {
    const std::size_t number = ++delivered_;
    if (filter_ && !filter_(record, number, origin)) return;
    deliver_(record);
}

}  // namespace pellora::import
