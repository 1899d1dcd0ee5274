// SPDX-License-Identifier: MIT
// How fast a hot key brings the hidden window back, from the trigger to the window's pixels on
// the screen of a private X server with a window manager: by the X grab that the running program
// holds, by the command `quillfold --pane todo` that a desktop's key binding runs, and, as the
// baseline of the grab, a plain Qt window that a grab of its own shows. Each press is timed from
// the moment the key reaches the X server (or the command is started) to the first change of the
// pixels in the middle of the window; Esc hides the window again before the next press. Also the
// time of the command alone, from its start to its end, with the program running.
#include "externalprogram.h"
#include "privatexserver.h"
#include "programhome.h"
#include "targetreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

constexpr int presses = 15;

constexpr int deadlineMs = 20000;
constexpr std::chrono::milliseconds deadline { deadlineMs };
constexpr double handoffLimitMs = 15;
constexpr double commandLimit = 1.3;
constexpr double grabLimit = 1.5;
// Each press begins with everything at rest: the window hidden, its repaint done.
constexpr auto settle = 150ms;

const QString documentName = QStringLiteral("day.quillfold");
const std::vector<QByteArray> handoffCommand = { QUILLFOLD_PROGRAM, "--pane", "todo" };

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool waitFor(const std::function<bool()> &condition)
{
    return waitUntil(condition, deadline, 1ms);
}

QString run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runToEnd(program, arguments, environment, deadline);
}

// Starts a program with posix_spawn, as a launcher does, without the cost of a QProcess.
pid_t spawn(const std::vector<QByteArray> &command, const QProcessEnvironment &environment)
{
    std::vector<char *> arguments;
    for (const QByteArray &argument : command)
        arguments.push_back(const_cast<char *>(argument.constData()));
    arguments.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (const QString &variable : environment.toStringList())
        variables.push_back(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool started
        = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

int waitForExit(pid_t pid)
{
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                           : -1;
}

/// The bench's own connection to the X server: it presses keys through the XTEST extension, as
/// a keyboard would, and reads the screen's pixels.
class Screen
{
public:
    explicit Screen(const QString &display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
        , m_symbols(xcb_key_symbols_alloc(m_connection))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
    {}
    ~Screen()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool isConnected() const { return xcb_connection_has_error(m_connection) == 0; }

    /// Presses the keys (X key symbols) together and lets them go, and waits until the server
    /// has taken the presses.
    void press(const std::vector<xcb_keysym_t> &keys)
    {
        for (xcb_keysym_t key : keys)
            fakeKey(XCB_KEY_PRESS, key);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            fakeKey(XCB_KEY_RELEASE, *key);
        sync();
    }

    /// The pixels of a small square in the middle of the window, in root coordinates.
    QByteArray pixels(xcb_window_t window)
    {
        if (!m_centre.contains(window))
            m_centre.insert(window, centre(window));
        const QPoint point = m_centre.value(window);
        constexpr uint16_t side = 8;
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(point.x()),
                int16_t(point.y()), side, side, ~0u),
            nullptr));
        if (!image)
            return {};
        return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image.get())),
            xcb_get_image_data_length(image.get()));
    }

private:
    // The XTEST request FakeInput, which xcb builds only with a library that is not at hand.
    struct FakeInput
    {
        uint8_t majorOpcode;
        uint8_t minorOpcode;
        uint16_t length;
        uint8_t type;
        uint8_t detail;
        uint8_t pad0[2];
        uint32_t time;
        xcb_window_t root;
        uint8_t pad1[8];
        int16_t rootX;
        int16_t rootY;
        uint8_t pad2[7];
        uint8_t deviceId;
    };
    static_assert(sizeof(FakeInput) == 36);

    void fakeKey(uint8_t type, xcb_keysym_t key)
    {
        static xcb_extension_t xtest = { "XTEST", 0 };
        const Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, key));
        FakeInput request {};
        request.minorOpcode = 2;
        request.type = type;
        request.detail = codes ? codes.get()[0] : 0;
        iovec parts[4] = {};
        parts[2] = { &request, sizeof request };
        xcb_protocol_request_t protocol = { 2, &xtest, 2, 1 };
        xcb_send_request(m_connection, 0, parts + 2, &protocol);
    }

    void sync()
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    QPoint centre(xcb_window_t window)
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry)
            return {};
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (!origin)
            return {};
        return { origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2 };
    }

    xcb_connection_t *m_connection;
    xcb_key_symbols_t *m_symbols;
    xcb_window_t m_root;
    QHash<xcb_window_t, QPoint> m_centre;
};

constexpr xcb_keysym_t control = 0xffe3;
constexpr xcb_keysym_t shift = 0xffe1;
constexpr xcb_keysym_t escape = 0xff1b;
constexpr xcb_keysym_t keyK = 0x6b;
constexpr xcb_keysym_t keyP = 0x70;

/// A window that a trigger brings back and Esc hides, and the times of its presses.
class HiddenWindow
{
public:
    HiddenWindow(Screen &screen, xcb_window_t window)
        : m_screen(screen)
        , m_window(window)
    {}

    /// Hides the window with Esc and notes how it looks hidden; false when it stays.
    bool hide()
    {
        const QByteArray shown = m_screen.pixels(m_window);
        m_screen.press({ escape });
        if (!waitFor([&] { return m_screen.pixels(m_window) != shown; }))
            return false;
        std::this_thread::sleep_for(settle);
        m_hidden = m_screen.pixels(m_window);
        return true;
    }

    /// The milliseconds from the trigger to the first change of the pixels, and then hides the
    /// window again; none when it did not come back or did not hide.
    std::optional<double> time(const std::function<void()> &trigger)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        trigger();
        if (!waitFor([&] { return m_screen.pixels(m_window) != m_hidden; }))
            return std::nullopt;
        const double ms = double(elapsed.nsecsElapsed()) / 1e6;
        return hide() ? std::optional<double>(ms) : std::nullopt;
    }

private:
    Screen &m_screen;
    xcb_window_t m_window;
    QByteArray m_hidden;
};

/// The median of the presses, printed with its spread; none when a press failed.
std::optional<double> medianOf(
    const char *route, HiddenWindow &window, const std::function<void()> &trigger)
{
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        const std::optional<double> ms = window.time(trigger);
        if (!ms) {
            std::fprintf(stderr, "%s: press %d did not bring the window back\n", route, i + 1);
            return std::nullopt;
        }
        times.push_back(*ms);
    }
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    std::fprintf(stderr, "%s: median %.1f ms, %.1f-%.1f ms over %d presses\n", route, median(times),
        *least, *most, presses);
    return median(times);
}

/// The program of this build on the private X server, in a home of its own.
class Bench
{
public:
    Bench(const QTemporaryDir &home, const QString &display)
        : m_home(home)
        , m_display(display)
        , m_screen(display)
    {
        m_environment = programHomeEnvironment(home);
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("QUILLFOLD_CRASH_REPORT_ENDPOINT"), QString());
    }
    ~Bench()
    {
        for (QProcess *program : { &m_program, &m_plain }) {
            program->kill();
            program->waitForFinished(deadlineMs);
        }
    }

    bool measure()
    {
        const QString document = m_home.filePath(documentName);
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly))
            return unmeasured("the document cannot be written");
        file.write("- Write the summary for 25m\n\n" + QByteArray(64, '#')
            + "\n\nCall the printer\n\n" + QByteArray(64, '#') + "\n\nLook up the train times\n");
        file.close();
        const std::optional<xcb_window_t> window
            = start(m_program, QStringLiteral(QUILLFOLD_PROGRAM), { document }, documentName);
        if (!window)
            return unmeasured("the program's window did not come up");
        HiddenWindow program(m_screen, *window);
        if (!program.hide())
            return unmeasured("Esc did not hide the program's window");
        const auto pressGrabbedKey = [&] { m_screen.press({ control, shift, keyK }); };
        const std::optional<double> grab = medianOf("hot key by grab", program, pressGrabbedKey);
        std::vector<pid_t> commands;
        const std::optional<double> command = medianOf("hot key by command", program,
            [&] { commands.push_back(spawn(handoffCommand, m_environment)); });
        for (pid_t pid : commands)
            waitForExit(pid);
        const std::optional<double> handoff = handoffTime();
        const std::optional<double> plain = plainTime(*window);
        if (!grab || !command || !handoff || !plain)
            return unmeasured("a press failed");
        const bool handoffMet
            = reportLimit("hand-off process, exec to exit", *handoff, handoffLimitMs, "ms");
        const bool commandMet
            = reportTarget("hot key by command against by grab", *command / *grab, commandLimit);
        return reportTarget("hot key by grab against a plain Qt window", *grab / *plain, grabLimit)
            && handoffMet && commandMet;
    }

    static bool unmeasured(const char *why)
    {
        std::fprintf(stderr, "hot keys: %s\n", why);
        std::fprintf(stderr, "target hand-off process, exec to exit: not measured MISSED\n");
        std::fprintf(stderr, "target hot key by command against by grab: not measured MISSED\n");
        std::fprintf(
            stderr, "target hot key by grab against a plain Qt window: not measured MISSED\n");
        return false;
    }

private:
    std::optional<xcb_window_t> start(
        QProcess &program, const QString &path, const QStringList &arguments, const QString &name)
    {
        program.setProcessEnvironment(m_environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(m_home.filePath(QStringLiteral("%1.log").arg(name)));
        program.start(path, arguments);
        QString id;
        const bool shown = waitFor([&] {
            id = run(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--name", name },
                m_environment)
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        });
        if (!shown)
            return std::nullopt;
        run(QStringLiteral("xdotool"), { "windowactivate", "--sync", id }, m_environment);
        return xcb_window_t(id.toUInt());
    }

    // The command alone, while the window is shown: from its start to its end.
    std::optional<double> handoffTime()
    {
        std::vector<double> times;
        for (int i = 0; i < presses; ++i) {
            QElapsedTimer elapsed;
            elapsed.start();
            if (waitForExit(spawn(handoffCommand, m_environment)) != 0)
                return std::nullopt;
            times.push_back(double(elapsed.nsecsElapsed()) / 1e6);
        }
        std::fprintf(stderr, "hand-off process: median %.1f ms\n", median(times));
        return median(times);
    }

    // A plain Qt window of the same size in the same place, hidden and shown the same way.
    std::optional<double> plainTime(xcb_window_t programWindow)
    {
        const QString geometry = run(QStringLiteral("xdotool"),
            { "getwindowgeometry", "--shell", QString::number(programWindow) }, m_environment);
        QMap<QString, QString> values;
        for (const QString &line : geometry.split(u'\n'))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        const std::optional<xcb_window_t> window = start(m_plain, QStringLiteral(PLAIN_WINDOW),
            { values["X"], values["Y"], values["WIDTH"], values["HEIGHT"] },
            QStringLiteral("plain hot-key window"));
        if (!window)
            return std::nullopt;
        HiddenWindow plain(m_screen, *window);
        if (!plain.hide())
            return std::nullopt;
        const auto pressGrabbedKey = [&] { m_screen.press({ control, shift, keyP }); };
        return medianOf("plain Qt window by grab", plain, pressGrabbedKey);
    }

    const QTemporaryDir &m_home;
    QString m_display;
    Screen m_screen;
    QProcessEnvironment m_environment;
    QProcess m_program;
    QProcess m_plain;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const PrivateXServer xserver(home.filePath(QStringLiteral("xserver")));
    if (xserver.display().isEmpty()) {
        Bench::unmeasured("no X server could be started");
        return 1;
    }
    printLoadAverage();
    Bench bench(home, xserver.display());
    return bench.measure() ? 0 : 1;
}
