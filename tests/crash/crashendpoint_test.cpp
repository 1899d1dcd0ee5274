// SPDX-License-Identifier: MIT
#include "crash/crashendpoint.h"

#include <gtest/gtest.h>

namespace {

// Checks which endpoint strings CrashEndpoint::parse accepts, and where crashReportEndpoint takes
// its string from. In an accepted string the key stands before the host and the project number
// after it; the envelope URL keeps scheme, host and port, moves the number into its path and
// leaves the key out. One table of texts and expected URLs drives the parser test, with an empty
// URL marking a text that must be refused.
const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF");

struct Case
{
    QString text;
    QString envelopeUrl; // empty: malformed

    // GoogleTest finds this by argument-dependent lookup and names a failing case by its text.
    friend void PrintTo(const Case &c, std::ostream *out)
    {
        *out << '"' << qPrintable(c.text) << '"';
    }
};

class CrashEndpointTest : public ::testing::TestWithParam<Case>
{};

TEST_P(CrashEndpointTest, ParsesOnlyWellFormedEndpoints)
{
    const std::optional<CrashEndpoint> endpoint = CrashEndpoint::parse(GetParam().text);
    // Stops here on a mismatch, so the URL and key are compared only where both sides agree that
    // the text is well formed.
    ASSERT_EQ(endpoint.has_value(), !GetParam().envelopeUrl.isEmpty())
        << qPrintable(GetParam().text);
    if (endpoint) {
        EXPECT_EQ(endpoint->envelopeUrl().toString(), GetParam().envelopeUrl);
        EXPECT_EQ(endpoint->publicKey(), key);
    }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, CrashEndpointTest,
    ::testing::Values(Case { "https://" + key + "@reports.example.com/42",
                          "https://reports.example.com/api/42/envelope/" },
        Case { "https://" + key + "@reports.example.com:8443/7",
            "https://reports.example.com:8443/api/7/envelope/" },
        Case { "http://" + key + "@127.0.0.1:8080/3", "http://127.0.0.1:8080/api/3/envelope/" },
        Case { "http://" + key + "@localhost:8080/3", "http://localhost:8080/api/3/envelope/" },
        Case { "http://" + key + "@[::1]:8080/3", "http://[::1]:8080/api/3/envelope/" },
        Case { "", "" }, Case { "http://" + key + "@reports.example.com/42", "" },
        Case { "http://" + key + "@127.0.0.1.example.com/42", "" },
        Case { "ftp://" + key + "@reports.example.com/42", "" },
        Case { "https://reports.example.com/42", "" },
        Case { "https://" + key.left(31) + "@reports.example.com/42", "" },
        Case { "https://" + key.left(31) + "g@reports.example.com/42", "" },
        Case { "https://" + key + ":secret@reports.example.com/42", "" },
        Case { "https://" + key + "@/42", "" },
        Case { "https://" + key + "@reports.example.com/", "" },
        Case { "https://" + key + "@reports.example.com/4a", "" },
        Case { "https://" + key + "@reports.example.com/api/42", "" },
        Case { "https://" + key + "@reports.example.com/42?x=1", "" },
        Case { "https://" + key + "@reports.example.com/42#x", "" }));

TEST(CrashReportEndpointTest, TheEnvironmentOverridesTheBuildValue)
{
    const QString endpoint = "https://" + key + "@reports.example.com/42";
    qputenv("QUILLFOLD_CRASH_REPORT_ENDPOINT", endpoint.toUtf8());
    EXPECT_EQ(crashReportEndpoint(), endpoint);
    qputenv("QUILLFOLD_CRASH_REPORT_ENDPOINT", "");
    EXPECT_EQ(crashReportEndpoint(), QString());
    // The environment belongs to the whole test process, so the variable must not outlive this
    // test.
    qunsetenv("QUILLFOLD_CRASH_REPORT_ENDPOINT");
}

} // namespace
