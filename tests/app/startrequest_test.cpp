// SPDX-License-Identifier: MIT
#include "app/startrequest.h"
#include "printers.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(StartRequest, EveryRequestSurvivesItsMessage)
{
    const StartRequest requests[] = {
        {},
        { { "/home/ana/day.quillfold", "/tmp/a b/ü.quillfold" } },
        { {}, Pane::Distractions },
        { { "/a.quillfold" }, Pane::Doing },
        { {}, Pane::Todo, "0b1c2d3e-token" },
        { {}, std::nullopt, {}, "gnome-shell-1234-host-quillfold-0_TIME56789" },
        { { "/a.quillfold" }, Pane::Todo, "0b1c2d3e-token", "host-0_TIME1" },
        { {}, std::nullopt, {}, {}, true },
        { { "/a.quillfold" }, std::nullopt, {}, {}, true },
    };
    for (const StartRequest &request : requests)
        EXPECT_EQ(decodeStartRequest(encodeStartRequest(request)), request);
}

TEST(StartRequest, MalformedMessagesAreRefused)
{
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
        R"({"activationToken": 7})",
        R"({"startupId": ["id"]})",
        R"({"hidden": "yes"})",
    };
    for (const QByteArray &message : messages)
        EXPECT_FALSE(decodeStartRequest(message).has_value()) << message.toStdString();
}

// A request from a later version, with members this one does not know, is taken all the same:
// after an upgrade the new start may meet the program of the old version still running.
TEST(StartRequest, UnknownMembersAreLeftAside)
{
    const StartRequest expected { { "/a.quillfold" }, Pane::Todo, "token" };
    EXPECT_EQ(decodeStartRequest(R"({"files": ["/a.quillfold"], "pane": "todo",)"
                                 R"( "activationToken": "token", "workspace": {"id": 2}})"),
        expected);
}

TEST(StartRequest, TheLauncherTokensComeFromTheEnvironment)
{
    QProcessEnvironment environment;
    const StartRequest request { { "/a.quillfold" }, Pane::Doing };
    EXPECT_EQ(withLauncherTokens(request, environment), request);
    environment.insert("XDG_ACTIVATION_TOKEN", "wayland-token");
    environment.insert("DESKTOP_STARTUP_ID", "launcher-0_TIME42");
    const StartRequest expected { { "/a.quillfold" }, Pane::Doing, "wayland-token",
        "launcher-0_TIME42" };
    EXPECT_EQ(withLauncherTokens(request, environment), expected);
}

} // namespace
