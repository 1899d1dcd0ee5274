// SPDX-License-Identifier: MIT
// How often the real program wakes when nobody uses it: its window shown and active with the
// caret at rest and misspelled words underlined, then hidden with Esc; then hidden with a countdown
// running in the tray, and with it paused. A wake-up is a voluntary context switch of any of its
// threads, as /proc counts them.
//
// The program runs on a private Xvfb with a window manager, not on the offscreen platform:
// there its window is truly the active one, its X connection's thread is counted too, and Esc
// reaches it as a key press from the X server, the only way the program allows to hide it.
#include "content/filecodec.h"
#include "externalprogram.h"
#include "privatexserver.h"
#include "programhome.h"
#include "targetreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The caret blinks at first, which shows that the window is the active one with a pane focused;
// GTK stops it after 10 s without input, and so should the program.
constexpr auto blinking = 5s;
constexpr auto settleShown = 12s;
// Hiding the windows is done in a moment; what follows it is not idling yet.
constexpr auto settleHidden = 3s;
constexpr auto measured = 30s;
constexpr int deadlineMs = 30000;
constexpr std::chrono::milliseconds deadline { deadlineMs };

const QString documentName = QStringLiteral("day.quillfold");

bool waitFor(const std::function<bool()> &condition)
{
    return waitUntil(condition, deadline, 100ms);
}

QString run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runToEnd(program, arguments, environment, deadline);
}

// A home of the program's own, on the private X server.
QProcessEnvironment programEnvironment(const QTemporaryDir &home, const QString &display)
{
    QProcessEnvironment environment = programHomeEnvironment(home);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

void writeDocument(const QString &path)
{
    FileSections sections;
    // The duration starts the line, where a click at the line's start, below the pane's header,
    // finds it.
    sections.doing = { { 0, false, QStringLiteral("25m to write the sumary") },
        { 1, true, QStringLiteral("Find the figurs") } };
    sections.todo = { { 0, false, QStringLiteral("Call the printr") } };
    sections.distractions = QStringLiteral("Look up the trian times\n");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(encodeFile(sections));
}

// The voluntary context switches of each thread of the process, by thread id and name.
QMap<QString, qint64> contextSwitches(qint64 pid)
{
    QMap<QString, qint64> switches;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!name.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const QString thread = QString::fromUtf8(name.readAll().trimmed()) + u' ' + task;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches[thread] = line.mid(24).trimmed().toLongLong();
        }
    }
    return switches;
}

// The wake-ups per second over the measured time, with each thread's share printed; none when
// the program ended meanwhile.
std::optional<double> wakeUpRate(
    QProcess &program, const char *state, std::chrono::seconds duration = measured)
{
    const QMap<QString, qint64> before = contextSwitches(program.processId());
    std::this_thread::sleep_for(duration);
    const QMap<QString, qint64> after = contextSwitches(program.processId());
    if (program.waitForFinished(0) || program.state() != QProcess::Running || after.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    QString shares;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        const qint64 count = thread.value() - before.value(thread.key());
        total += count;
        shares += QStringLiteral(" %1: %2,").arg(thread.key()).arg(count);
    }
    shares.chop(1);
    std::fprintf(stderr, "%s: %lld wake-ups in %lld s (%s)\n", state, total,
        qint64(duration.count()), qPrintable(shares.trimmed()));
    return double(total) / double(duration.count());
}

QString xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments, environment);
}

// The id of the document's window while it is shown; empty while it is not.
QString shownWindow(const QProcessEnvironment &environment)
{
    return xdotool(environment, { "search", "--onlyvisible", "--name", documentName })
        .section(u'\n', 0, 0);
}

bool activate(const QProcessEnvironment &environment, const QString &window)
{
    xdotool(environment, { "windowactivate", "--sync", window });
    return waitFor([&] { return xdotool(environment, { "getactivewindow" }) == window; });
}

// Whether the program's settings file holds `text`, as it does once a countdown it keeps there
// runs or is paused.
bool settingsHold(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

struct IdleTarget
{
    const char *name;
    double limit;
};

constexpr IdleTarget shownTarget { "wake-ups per second, shown and idle", 0.2 };
constexpr IdleTarget hiddenTarget { "wake-ups per second, hidden", 0 };
constexpr IdleTarget countingTarget { "wake-ups per second, hidden, countdown running", 1 };
constexpr IdleTarget pausedTarget { "wake-ups per second, hidden, countdown paused", 0 };
constexpr IdleTarget targets[] = { shownTarget, hiddenTarget, countingTarget, pausedTarget };

bool reportUnmeasured(const QString &why)
{
    std::fprintf(stderr, "idle: %s\n", qPrintable(why));
    for (const IdleTarget &target : targets)
        std::fprintf(
            stderr, "target %s: not measured (limit %.2f) MISSED\n", target.name, target.limit);
    return false;
}

// Measures the shown and then the hidden program, and prints the targets' lines.
bool measureIdle(const QTemporaryDir &home, const QString &display)
{
    const QProcessEnvironment environment = programEnvironment(home, display);
    const QString document = home.filePath(documentName);
    writeDocument(document);
    const QString log = home.filePath(QStringLiteral("quillfold.log"));
    const auto said = [&log] {
        QFile output(log);
        output.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(output.readAll());
    };
    const auto fail = [&said](const char *why) {
        return reportUnmeasured(
            QString::fromLatin1(why) + QStringLiteral("; quillfold said:\n") + said());
    };
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(log);
    program.start(QStringLiteral(QUILLFOLD_PROGRAM), { document });
    QString window;
    if (!program.waitForStarted(deadlineMs)
        || !waitFor([&] { return !(window = shownWindow(environment)).isEmpty(); })
        || !activate(environment, window))
        return fail("the window did not come up active");
    // The program tells of the dictionary it checks with once it has loaded it.
    if (!waitFor([&] { return said().contains(QStringLiteral("checking spelling in")); }))
        return fail("spelling is not checked");
    const std::optional<double> blinks = wakeUpRate(program, "shown, caret blinking", blinking);
    if (!blinks || *blinks == 0)
        return fail("the caret did not blink: no pane of the window has the focus");
    std::this_thread::sleep_for(settleShown - blinking);
    const std::optional<double> shown = wakeUpRate(program, "shown and idle");
    if (!shown)
        return fail("quillfold ended while it was shown");
    xdotool(environment, { "key", "Escape" });
    if (!waitFor([&] { return shownWindow(environment).isEmpty(); }))
        return fail("Esc did not hide the window");
    std::this_thread::sleep_for(settleHidden);
    const std::optional<double> hidden = wakeUpRate(program, "hidden");
    if (!hidden)
        return fail("quillfold ended while it was hidden");
    const QString settings = home.filePath(QStringLiteral("config/quillfold/quillfold.conf"));
    // A hot key brings the window back, a key or a click steers the countdown, and Esc hides the
    // window again, the tray item showing the countdown.
    const auto steerHidden = [&](const QStringList &steps, const QByteArray &kept) {
        xdotool(environment, { "key", "ctrl+shift+j" });
        if (!waitFor([&] { return !(window = shownWindow(environment)).isEmpty(); })
            || !activate(environment, window))
            return false;
        xdotool(environment, QStringList { steps }.replaceInStrings("WINDOW", window));
        xdotool(environment, { "key", "Escape" });
        return waitFor([&] { return shownWindow(environment).isEmpty(); })
            && waitFor([&] { return settingsHold(settings, kept); });
    };
    if (!steerHidden({ "mousemove", "--window", "WINDOW", "40", "96", "click", "1" }, "deadline="))
        return fail("a click on the link started no countdown");
    std::this_thread::sleep_for(settleHidden);
    const std::optional<double> counting = wakeUpRate(program, "hidden, countdown running");
    if (!counting || !steerHidden({ "key", "ctrl+shift+p" }, "pausedLeftMs="))
        return fail("the countdown could not be paused");
    std::this_thread::sleep_for(settleHidden);
    const std::optional<double> paused = wakeUpRate(program, "hidden, countdown paused");
    if (!paused)
        return fail("quillfold ended while its countdown was paused");
    program.terminate();
    if (!program.waitForFinished(deadlineMs))
        program.kill();
    const double rates[] = { *shown, *hidden, *counting, *paused };
    bool met = true;
    for (std::size_t i = 0; i < std::size(targets); ++i)
        met = reportTarget(targets[i].name, rates[i], targets[i].limit) && met;
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const PrivateXServer xserver(home.filePath(QStringLiteral("xserver")));
    if (xserver.display().isEmpty()) {
        reportUnmeasured("no X server could be started");
        return 1;
    }
    printLoadAverage();
    return measureIdle(home, xserver.display()) ? 0 : 1;
}
