// SPDX-License-Identifier: MIT
#include "app/terminationsignals.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class TerminationSignalsTest : public ::testing::TestWithParam<int>
{};

TEST_P(TerminationSignalsTest, ASignalArrivesInTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    ASSERT_EQ(std::raise(GetParam()), 0);
    // The process lives on: the handler only noted the signal.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminationSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

} // namespace
