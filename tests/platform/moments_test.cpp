// SPDX-License-Identifier: MIT
// Moments read from milliseconds and from ISO 8601 texts as JavaScript writes and reads them.
#include "platform/moments.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace pellora {
namespace {

TEST(Moments, MillisecondsSince1970AreTakenUpToTheYear9999) {
    EXPECT_EQ(momentFromMilliseconds(1742061900999), std::time_t{1742061900});
    EXPECT_EQ(momentFromMilliseconds(0), std::time_t{0});
    EXPECT_EQ(momentFromMilliseconds(253402300799000.0), std::time_t{253402300799});
    EXPECT_EQ(momentFromMilliseconds(253402300800000.0), std::nullopt);
    EXPECT_EQ(momentFromMilliseconds(-1), std::nullopt);
    EXPECT_EQ(momentFromMilliseconds(1e300), std::nullopt);
}

TEST(Moments, IsoTextsWithAZoneAreUtcAndWithoutOneLocalTime) {
    const struct {
        const char* text;
        std::optional<std::time_t> moment;
    } cases[] = {
        {"2019-05-29T13:13:37.000Z", 1559135617},
        {"2019-05-29T13:13:37Z", 1559135617},
        {"2019-05-29t13:13:37.123456z", 1559135617},
        {"2019-05-29 13:13:37Z", 1559135617},
        {"2019-05-29T13:13Z", 1559135580},
        {"2019-05-29T15:13:37+02:00", 1559135617},
        {"2019-05-29T08:43:37-0430", 1559135617},
        {"2019-05-29", 1559088000},  // midnight UTC, as JavaScript reads a date alone
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"2019-13-01T00:00:00Z", std::nullopt},
        {"2019-05-29T24:00:00Z", std::nullopt},
        {"2019-05-29T13:13:37.Z", std::nullopt},
        {"2019-05-29T13:13:37+2", std::nullopt},
        {"2019-05-29T13:13:37 UTC", std::nullopt},
        {"29/05/2019", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(momentFromIsoText(c.text), c.moment) << c.text;

    // Without a zone, the process's time zone.
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "UTC-2", 1);
    ::tzset();
    EXPECT_EQ(momentFromIsoText("2019-05-29T15:13:37"), std::time_t{1559135617});
    if (zone) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace pellora
