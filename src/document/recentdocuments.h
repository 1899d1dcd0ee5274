// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;
class QSettings;

/// The recently used documents, most recent first, kept in the settings, and the Open Recent
/// menu that lists them.
class RecentDocuments : public QObject
{
    Q_OBJECT

public:
    /// The most documents the list holds.
    static constexpr int maxCount = 10;

    explicit RecentDocuments(QSettings *settings, QObject *parent = nullptr);

    /// The paths of the recent documents, most recent first.
    QStringList paths() const;

    /// Puts a document's path first, dropping the oldest beyond `maxCount`.
    void note(const QString &path);

    /// Takes a path out of the list.
    void forget(const QString &path);

    void clear();

    /// Lists the recent documents in `menu`, each item calling `open` with its path, above a
    /// Clear Menu item.
    void fillMenu(QMenu *menu, const std::function<void(const QString &path)> &open);

private:
    QSettings *m_settings;
};
