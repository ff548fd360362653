// SPDX-License-Identifier: MIT
#include "platform/uuid.h"

#include <uuid/uuid.h>

namespace pellora {

std::string makeRandomUuid() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return std::string(text, 36);
}

}  // namespace pellora
