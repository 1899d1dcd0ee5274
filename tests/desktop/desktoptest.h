// SPDX-License-Identifier: MIT
// Fixtures of the tests that need the private X server that scripts/test starts (Xvfb with
// openbox and a system tray); without one they skip and say why.
#pragma once

#include <QtGlobal>
#include <gtest/gtest.h>

#include <string>

/// Why a test cannot have the private X server; empty where it can.
inline std::string whyNoPrivateXServer()
{
    return qEnvironmentVariableIsEmpty("QUILLFOLD_TEST_DISPLAY")
        ? "no private X server (scripts/test starts one with Xvfb, openbox and a tray)"
        : "";
}

template<typename Base>
class OnPrivateXServer : public Base
{
protected:
    void SetUp() override
    {
        if (const std::string why = whyNoPrivateXServer(); !why.empty())
            GTEST_SKIP() << why;
    }
};

/// A test on the private X server.
using DesktopTest = OnPrivateXServer<::testing::Test>;

/// A table of cases on the private X server.
template<typename Case>
using DesktopTestWithParam = OnPrivateXServer<::testing::TestWithParam<Case>>;
