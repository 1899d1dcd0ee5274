// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>

/// GTK's accelerator text, such as "<Control><Shift>j", in which GNOME keeps its key bindings.

/// The combination of an accelerator; a default (invalid) combination where the text is none,
/// such as an empty or disabled binding or a key that has no Qt name.
QKeyCombination parseGtkAccelerator(const QString &accelerator);

/// The accelerator of a combination, such as "<Control><Shift>j".
QString gtkAccelerator(QKeyCombination combination);

/// The text with each accelerator in it written as Qt names keys: "Press <Shift><Control>j"
/// becomes "Press Ctrl+Shift+J". What is no accelerator of a known key stays as it is.
QString withReadableAccelerators(const QString &text);

/// The list with the paths appended that it does not hold yet; its own entries keep their
/// order, and none is dropped or doubled.
QStringList withPathsAdded(const QStringList &list, const QStringList &paths);

/// The list without these paths; the other entries keep their order.
QStringList withPathsRemoved(const QStringList &list, const QStringList &paths);

/// Something on the desktop that holds key bindings, named as the user knows it.
struct KeyHolder
{
    QString name;
    QStringList accelerators;
};

/// The name of the first holder with a binding of the combination; empty when none has one.
QString holderOf(QKeyCombination combination, const QList<KeyHolder> &holders);
