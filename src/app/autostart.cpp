// SPDX-License-Identifier: MIT
#include "autostart.h"

#include "base/applicationid.h"
#include "base/makefolder.h"
#include "base/safefile.h"
#include "commandline.h"
#include "document/documentprompts.h"
#include "document/singlewindowcontroller.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {

// One word of an Exec key: quoted where it holds a character that the desktop entry format
// reserves, with the characters that stay special inside quotes escaped.
QString execWord(QString word)
{
    word.replace(u'%', QStringLiteral("%%"));
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::none_of(word.cbegin(), word.cend(), [&](QChar c) { return reserved.contains(c); }))
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(word)) {
        if (QStringLiteral("\"`$\\").contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A value of the string type, with its own escapes: the file has one line per key.
QString entryValue(QString value)
{
    return value.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"));
}

} // namespace

Autostart::Autostart(QString entryPath, QString program, DocumentPrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_entryPath(std::move(entryPath))
    , m_program(std::move(program))
    , m_prompts(prompts)
{}

QString Autostart::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + applicationId() + QStringLiteral(".desktop");
}

// TryExec lets the session pass over the entry once the program is gone, as after the package
// was removed: the entry is the user's, and stays.
QString Autostart::entryText(const QString &program)
{
    const QString exec = execWord(program) + u' ' + hiddenStartOption();
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=Quillfold\n"
                          "Comment=Starts Quillfold with its windows hidden, so that its hot "
                          "keys work\n"
                          "Exec=%1\n"
                          "TryExec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "StartupNotify=false\n")
        .arg(entryValue(exec), entryValue(program), applicationId());
}

bool Autostart::isEnabled() const
{
    return QFileInfo::exists(m_entryPath);
}

Result<> Autostart::setEnabled(bool enabled)
{
    if (!enabled) {
        QFile entry(m_entryPath);
        if (entry.exists() && !entry.remove())
            return Unexpected(entry.errorString());
        return {};
    }
    if (Result<> made = makeFolder(QFileInfo(m_entryPath).absolutePath()); !made.ok())
        return made;
    return writeFileSafely(m_entryPath, entryText(m_program).toUtf8());
}

void Autostart::choose(bool enabled, QWidget *window)
{
    const Result<> set = setEnabled(enabled);
    if (set.ok())
        return;
    m_prompts->showError(window,
        (enabled ? tr("Quillfold cannot start at login: “%1” could not be written: %2")
                 : tr("Quillfold still starts at login: “%1” could not be removed: %2"))
            .arg(m_entryPath, set.error()));
}

// A choice that fails leaves the check mark wrong only until the menu opens again.
void Autostart::serve(SingleWindowController *window)
{
    connect(window, &SingleWindowController::fileMenuAboutToShow, this,
        [this, window] { window->setStartAtLoginChecked(isEnabled()); });
    connect(window, &SingleWindowController::startAtLoginRequested, this,
        [this, window](bool enabled) { choose(enabled, window); });
}
