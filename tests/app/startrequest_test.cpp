// SPDX-License-Identifier: MIT
#include "app/startrequest.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// Sends start requests through encodeStartRequest and decodeStartRequest and expects equal values
// back, then expects malformed messages to decode to no value.
TEST(StartRequest, EveryRequestSurvivesItsMessage)
{
    const StartRequest requests[] = {
        {},
        { { "/home/ana/day.quillfold", "/tmp/a b/ü.quillfold" } },
        { {}, Pane::Distractions },
        { { "/a.quillfold" }, Pane::Doing },
    };
    for (const StartRequest &request : requests)
        EXPECT_EQ(decodeStartRequest(encodeStartRequest(request)), request);
}

TEST(StartRequest, MalformedMessagesAreRefused)
{
    // The last entry gives its length, 24, so that the array keeps the NUL after the 16 bytes of
    // valid JSON and the 7 bytes behind it; without it the message would end at the NUL and be
    // well formed.
    const QByteArray messages[] = {
        "",
        "not json",
        "[]",
        R"({"files": "/a.quillfold"})",
        R"({"files": [3]})",
        R"({"files": ["relative.quillfold"]})",
        R"({"pane": "calendar"})",
        R"({"pane": 1})",
        R"({"files": [], "pane": "todo")",
        QByteArray("{\"pane\": \"todo\"}\0garbage", 24),
    };
    for (const QByteArray &message : messages)
        EXPECT_FALSE(decodeStartRequest(message).has_value()) << message.toStdString();
}

} // namespace
