// SPDX-License-Identifier: MIT
#include "base/result.h"
#include "printers.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <utility>

namespace {

// An empty string once stood for success; a failure must stay one whatever its reason says.
TEST(Result, AFailureWithoutAReasonIsStillAFailure)
{
    const Result<> none = Unexpected(QString());
    const Result<QByteArray> noBytes = Unexpected(QString());
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(noBytes.ok());
    EXPECT_TRUE(Result<>().ok());
}

// A file read whole is handed on, not copied: large documents are never held twice.
TEST(Result, AValueIsTakenOutWithoutACopy)
{
    Result<QByteArray> read = QByteArray(1024, 'x');
    const char *data = read.value().constData();
    const QByteArray taken = std::move(read).value();
    EXPECT_EQ(taken.constData(), data);
    // A copy would share the bytes too, but not alone.
    EXPECT_TRUE(taken.isDetached());
}

} // namespace
