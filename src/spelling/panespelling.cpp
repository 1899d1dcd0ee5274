// SPDX-License-Identifier: MIT
#include "panespelling.h"

#include "checkedwords.h"
#include "editors/lazydocumentlayout.h"
#include "editors/textview.h"
#include "spellchecker.h"

#include <QMenu>
#include <QPointer>
#include <QTextBlock>

PaneSpelling::PaneSpelling(TextView *pane, SpellChecker *checker)
    : QObject(pane)
    , m_pane(pane)
    , m_checker(checker)
{
    underline(pane->document());
    connect(pane, &TextView::documentAttached, this, &PaneSpelling::underline);
    connect(pane, &TextView::contextMenuRequested, this, &PaneSpelling::addWordActions);
    connect(checker, &SpellChecker::changed, pane->viewport(), qOverload<>(&QWidget::update));
}

// Drawn over the lines in sight as they are drawn, the underlines cost nothing while a key is
// handled, nothing for lines out of sight, and never enter the file or the undo history.
void PaneSpelling::underline(QTextDocument *document)
{
    LazyDocumentLayout::of(document)->setOverlayFormats(
        [checker = QPointer(m_checker)](const QTextBlock &block, int from, int to) {
            return checker ? checker->misspelledFormats(block, from, to)
                           : QList<QTextLayout::FormatRange>();
        },
        LazyDocumentLayout::OverlayLayer::Spelling);
}

// The items go first, as on other desktops: they are what a click on a misspelled word is for.
void PaneSpelling::addWordActions(QMenu *menu, const QPoint &position)
{
    const QTextCursor cursor = m_pane->cursorForPosition(position);
    const QTextBlock block = cursor.block();
    const TextRange inBlock = checkedWordAt(block.text(), cursor.positionInBlock());
    const QString word = block.text().sliced(inBlock.location, inBlock.length);
    if (inBlock.length == 0 || !m_checker->isMisspelled(word))
        return;
    const TextRange range { block.position() + inBlock.location, inBlock.length };
    QAction *first = menu->actions().value(0);
    const QStringList suggestions = m_checker->suggestions(word);
    for (const QString &suggestion : suggestions) {
        QAction *action = new QAction(QString(suggestion).replace(u'&', QLatin1String("&&")), menu);
        connect(action, &QAction::triggered, m_pane,
            [pane = m_pane, range, suggestion] { pane->replaceRanges({ range }, suggestion); });
        menu->insertAction(first, action);
    }
    if (suggestions.isEmpty()) {
        QAction *none = new QAction(tr("No Suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    QAction *add = new QAction(tr("&Add to Dictionary"), menu);
    connect(add, &QAction::triggered, m_checker,
        [checker = m_checker, word] { checker->addToDictionary(word); });
    QAction *ignore = new QAction(tr("&Ignore"), menu);
    connect(ignore, &QAction::triggered, m_checker,
        [checker = m_checker, word] { checker->ignore(word); });
    menu->insertActions(first, { add, ignore });
    menu->insertSeparator(first);
}
