// SPDX-License-Identifier: MIT
// The real program's window as the desktop sees it, against the desktop entry: a panel or dock
// matches the window to the entry by its class, and shows the window's own icon.
#include "desktopsession.h"
#include "desktoptest.h"
#include "printers.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using DesktopEntryDesktop = DesktopTest;

/// What xprop says of a property of a window of the session.
QString property(const DesktopSession &session, const QString &window, const QStringList &arguments)
{
    QProcess xprop;
    xprop.setProcessEnvironment(session.environment());
    xprop.start(QStringLiteral("xprop"), QStringList { "-id", window } + arguments);
    EXPECT_TRUE(xprop.waitForFinished(20000)) << "xprop " << arguments.join(' ').toStdString();
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

QString startupWMClass()
{
    QFile entry(QStringLiteral(QUILLFOLD_DESKTOP_ENTRY));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly)) << QUILLFOLD_DESKTOP_ENTRY;
    const QRegularExpression line(
        QStringLiteral("^StartupWMClass=(.*)$"), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(entry.readAll())).captured(1);
}

TEST_F(DesktopEntryDesktop, TheWindowsClassIsTheEntrysStartupWMClass)
{
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpression classNames(QStringLiteral("= \"([^\"]*)\", \"([^\"]*)\""));
    DesktopSession session;
    session.start({});
    const QString classes = property(session, session.activateWindow("Untitled"), { "WM_CLASS" });
    const QRegularExpressionMatch found = classNames.match(classes);
    ASSERT_TRUE(found.hasMatch()) << classes.toStdString();
    EXPECT_FALSE(startupWMClass().isEmpty());
    EXPECT_EQ(found.captured(2), startupWMClass());
}

// The property holds pictures one after another, each its width, its height and then its
// pixels as ARGB, row by row.
TEST_F(DesktopEntryDesktop, TheWindowCarriesTheApplicationsIcon)
{
    DesktopSession session;
    session.start({});
    const QString window = session.activateWindow("Untitled");
    const QStringList numbers
        = property(session, window, { "-notype", "-len", "100000000", "32c", "_NET_WM_ICON" })
              .section(u'=', 1)
              .split(u',', Qt::SkipEmptyParts);
    // The window's icon goes through a pixmap, which keeps its pixels premultiplied.
    const QImage drawn = QImage(QStringLiteral(":/icons/48x48/" QUILLFOLD_APP_ID ".png"))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    bool found = false;
    for (qsizetype at = 0; at + 2 <= numbers.size() && !found;) {
        const int width = numbers[at].trimmed().toInt();
        const int height = numbers[at + 1].trimmed().toInt();
        const qsizetype pixels = qsizetype(width) * height;
        ASSERT_GT(pixels, 0) << "no picture at " << at;
        ASSERT_LE(at + 2 + pixels, numbers.size());
        if (width == 48 && height == 48) {
            found = true;
            for (qsizetype i = 0; i < pixels; ++i) {
                ASSERT_EQ(numbers[at + 2 + i].trimmed().toUInt(), drawn.pixel(i % 48, i / 48))
                    << "pixel " << i;
            }
        }
        at += 2 + pixels;
    }
    EXPECT_TRUE(found) << "no 48 x 48 picture among " << numbers.size() << " numbers";
}

} // namespace
