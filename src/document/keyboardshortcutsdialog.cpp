// SPDX-License-Identifier: MIT
#include "keyboardshortcutsdialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { CommandColumn, KeysColumn, ColumnCount };

// A remark goes below the command, where it takes no width of the keys' column.
QString commandText(const KeyboardShortcut &shortcut)
{
    return shortcut.remark.isEmpty() ? shortcut.command
                                     : shortcut.command + u'\n' + u'(' + shortcut.remark + u')';
}

QTreeWidget *shortcutTree(const QList<ShortcutGroup> &groups)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("shortcuts"));
    tree->setColumnCount(ColumnCount);
    tree->setHeaderLabels(
        { KeyboardShortcutsDialog::tr("Command"), KeyboardShortcutsDialog::tr("Keys") });
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setAlternatingRowColors(true);
    tree->setAccessibleName(KeyboardShortcutsDialog::tr("Keyboard shortcuts"));
    for (const ShortcutGroup &group : groups) {
        auto *heading = new QTreeWidgetItem(tree, { group.title });
        QFont bold = heading->font(CommandColumn);
        bold.setBold(true);
        heading->setFont(CommandColumn, bold);
        heading->setFirstColumnSpanned(true);
        for (const KeyboardShortcut &shortcut : group.shortcuts)
            new QTreeWidgetItem(heading, { commandText(shortcut), shortcut.keys });
    }
    tree->expandAll();
    for (int column = 0; column < ColumnCount; ++column)
        tree->resizeColumnToContents(column);
    return tree;
}

} // namespace

KeyboardShortcutsDialog::KeyboardShortcutsDialog(const QList<ShortcutGroup> &groups,
    const QString &advice, bool canAdd, bool canRemove, QWidget *parent)
    : QDialog(parent)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Close))
{
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto *layout = new QVBoxLayout(this);
    QTreeWidget *tree = shortcutTree(groups);
    layout->addWidget(tree);
    if (!advice.isEmpty()) {
        auto *adviceLabel = new QLabel(advice);
        adviceLabel->setObjectName(QStringLiteral("advice"));
        adviceLabel->setWordWrap(true);
        adviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(adviceLabel);
    }
    if (canAdd)
        addChoice(tr("Add Shortcuts"), Choice::AddDesktopShortcuts);
    if (canRemove)
        addChoice(tr("Remove Shortcuts"), Choice::RemoveDesktopShortcuts);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // Wide enough for every column and the title, as tall as the list, within the screen.
    const int width = std::max(tree->header()->length() + 2 * tree->frameWidth() + 48, 560);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(width, 640);
    resize(std::min(width, room.width()), std::min(640, room.height()));
}

void KeyboardShortcutsDialog::addChoice(const QString &text, Choice choice)
{
    QPushButton *button = m_buttons->addButton(text,
        choice == Choice::RemoveDesktopShortcuts ? QDialogButtonBox::DestructiveRole
                                                 : QDialogButtonBox::ActionRole);
    connect(button, &QPushButton::clicked, this, [this, choice] {
        m_choice = choice;
        accept();
    });
}
