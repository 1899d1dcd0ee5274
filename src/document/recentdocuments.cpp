// SPDX-License-Identifier: MIT
#include "recentdocuments.h"

#include "focusreturn.h"
#include "settingskeys.h"

#include <QFileInfo>
#include <QMenu>
#include <QSettings>

RecentDocuments::RecentDocuments(QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{}

QStringList RecentDocuments::paths() const
{
    return m_settings->value(recentDocumentsKey).toStringList();
}

void RecentDocuments::note(const QString &path)
{
    QStringList recent = paths();
    recent.removeAll(path);
    recent.prepend(path);
    m_settings->setValue(recentDocumentsKey, recent.mid(0, maxCount));
}

void RecentDocuments::forget(const QString &path)
{
    QStringList recent = paths();
    if (recent.removeAll(path) == 0)
        return;
    m_settings->setValue(recentDocumentsKey, recent);
}

void RecentDocuments::clear()
{
    m_settings->remove(recentDocumentsKey);
}

void RecentDocuments::fillMenu(QMenu *menu, const std::function<void(const QString &path)> &open)
{
    menu->clear();
    for (const QString &path : paths()) {
        QAction *item = menu->addAction(QFileInfo(path).fileName());
        item->setToolTip(path);
        // An item may open a window: it waits for the menu to hand the keyboard back.
        FocusReturn::onTrigger(item, this, [open, path] { open(path); });
    }
    menu->addSeparator();
    QAction *clearItem = menu->addAction(tr("Clear Menu"));
    clearItem->setEnabled(!paths().isEmpty());
    connect(clearItem, &QAction::triggered, this, &RecentDocuments::clear);
}
