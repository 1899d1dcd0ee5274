// SPDX-License-Identifier: MIT
// The baseline of the hot-key benchmark: a plain Qt window that a grabbed key brings back and
// Esc hides, as the program's window is hidden and brought back, with nothing else to do.
//   plainhotkeywindow X Y WIDTH HEIGHT
#include "hotkeys/xcbkeygrab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class PlainWindow : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            hide();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    PlainWindow window;
    window.setWindowTitle(QStringLiteral("plain hot-key window"));
    window.setGeometry(
        arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    window.setAutoFillBackground(true);
    XcbKeyGrab grab(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_P, QStringLiteral("plain"));
    QObject::connect(&grab, &HotKeyBackend::pressed, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return app.exec();
}
