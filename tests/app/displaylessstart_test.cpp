// SPDX-License-Identifier: MIT
// The real program's starts: one runs on the offscreen platform, and later starts are run with no
// display at all and a platform that cannot start, so that any of them that opened the display
// would fail.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int deadlineMs = 20000;
const QString noPlatform = QStringLiteral("no-such-platform");

/// A start of the program and what it left behind.
struct Start
{
    bool ended = false;
    int exitCode = -1;
    QString output;
    QString error;
};

class DisplaylessStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QFile::setPermissions(
            home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void TearDown() override
    {
        running.kill();
        running.waitForFinished();
    }

    /// The user's environment with a home and a runtime folder of the test's own, on `platform`.
    QProcessEnvironment environment(const QString &platform) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *folder : { "config", "data", "cache", "state" })
            environment.insert(
                QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
                home.filePath(QString::fromLatin1(folder)));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillfold.debug=true"));
        if (platform == noPlatform) {
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        return environment;
    }

    /// Starts the program that later starts hand their requests to, and waits until it listens.
    void startRunning()
    {
        running.setProcessEnvironment(environment(QStringLiteral("offscreen")));
        running.setProcessChannelMode(QProcess::MergedChannels);
        running.setStandardOutputFile(home.filePath(QStringLiteral("running.log")));
        running.start(QStringLiteral(QUILLFOLD_BINARY), {});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return count("viewWillAppear invoked") == 1; }, deadlineMs))
            << runningLog().toStdString();
    }

    Start start(const QStringList &arguments, const QString &platform)
    {
        QProcess process;
        process.setProcessEnvironment(environment(platform));
        process.start(QStringLiteral(QUILLFOLD_BINARY), arguments);
        Start start;
        start.ended = process.waitForFinished(deadlineMs);
        start.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        start.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        start.error = QString::fromLocal8Bit(process.readAllStandardError());
        return start;
    }

    QString runningLog() const
    {
        QFile log(home.filePath(QStringLiteral("running.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    /// How often the running program logged the phrase.
    qsizetype count(const QString &phrase) const { return runningLog().count(phrase); }

    QTemporaryDir home;
    QProcess running;
};

/// A start with its command line and platform, what it must print and end with, and whether the
/// running program takes a request from it.
struct StartCase
{
    const char *name;
    QStringList arguments;
    QString platform;
    int exitCode;
    QString output;
    QString error;
    bool handedOver;
};

void PrintTo(const StartCase &row, std::ostream *os)
{
    *os << row.name;
}

const QString handedOver = QStringLiteral("a later start asks for");

class DisplaylessStart : public DisplaylessStartTest,
                         public ::testing::WithParamInterface<StartCase>
{};

TEST_P(DisplaylessStart, AStartWithAnInstanceRunningEndsAsItShould)
{
    const StartCase &row = GetParam();
    startRunning();
    const qsizetype takenBefore = count(handedOver);
    QStringList arguments = row.arguments;
    arguments.replaceInStrings(QStringLiteral("HOME"), home.path());
    QFile document(home.filePath(QStringLiteral("day.quillfold")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("- Write\n\n" + QByteArray(64, '#') + "\n\n" + QByteArray(64, '#') + '\n');
    document.close();

    const Start start = this->start(arguments, row.platform);
    ASSERT_TRUE(start.ended) << "the start did not end";
    EXPECT_EQ(start.exitCode, row.exitCode) << start.error.toStdString();
    EXPECT_TRUE(start.output.contains(row.output)) << start.output.toStdString();
    EXPECT_TRUE(start.error.contains(row.error)) << start.error.toStdString();
    if (row.handedOver) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return count(handedOver) > takenBefore; }, deadlineMs))
            << runningLog().toStdString();
    } else {
        EXPECT_EQ(count(handedOver), takenBefore);
    }
    EXPECT_EQ(running.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(DisplaylessStart, DisplaylessStart,
    ::testing::Values(
        StartCase { "PaneHandedOver", { "--pane", "todo" }, noPlatform, 0, {}, {}, true },
        StartCase { "FileHandedOver", { "HOME/day.quillfold" }, noPlatform, 0, {}, {}, true },
        StartCase {
            "MissingFileHandedOver", { "HOME/gone.quillfold" }, noPlatform, 0, {}, {}, true },
        // Left by the launcher to the application, which hands it over before the display.
        StartCase { "FileAfterEndOfOptionsHandedOver", { "--", "HOME/day.quillfold" }, noPlatform,
            0, {}, {}, true },
        StartCase { "Version", { "--version" }, noPlatform, 0, "quillfold ", {}, false },
        StartCase {
            "Help", { "--help" }, noPlatform, 0, "--pane <doing|todo|distractions>", {}, false },
        StartCase { "BadOptionNeedsTheApplication", { "--bogus" }, QStringLiteral("offscreen"), 2,
            {}, "Unknown option 'bogus'.", false },
        StartCase { "BadPaneNeedsTheApplication", { "--pane", "calendar" },
            QStringLiteral("offscreen"), 2, {}, "Unknown pane", false }),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

TEST_F(DisplaylessStartTest, WithNoInstanceRunningTheStartNeedsTheDisplay)
{
    const Start start = this->start({ "--pane", "todo" }, noPlatform);
    ASSERT_TRUE(start.ended) << "the start did not end";
    EXPECT_NE(start.exitCode, 0);
    EXPECT_TRUE(start.error.contains(noPlatform)) << start.error.toStdString();
}

} // namespace
