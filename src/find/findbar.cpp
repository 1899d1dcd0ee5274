// SPDX-License-Identifier: MIT
#include "findbar.h"

#include "content/content.h"
#include "document/singleviewcontroller.h"
#include "editors/lazydocumentlayout.h"
#include "editors/textview.h"
#include "matchhighlights.h"
#include "textsearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace {

// Typing in a large pane counts its matches again once the typing pauses.
constexpr int recountDelay = 200;

const Pane paneOrder[] = { Pane::Doing, Pane::Todo, Pane::Distractions };

QToolButton *toolButton(Qt::ArrowType arrow, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// The selection's colour, faded into the page: opaque, as a fill that blends costs much more when
// many matches are in sight.
QColor highlightColor(const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    const auto mix = [](int over, int under) { return (3 * over + 7 * under) / 10; };
    return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
        mix(highlight.blue(), base.blue()));
}

} // namespace

FindBar::FindBar(SingleViewController *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_pane(view->textView(Pane::Doing))
    , m_search(new TextSearch(this))
    , m_recount(new QTimer(this))
    , m_findField(new QLineEdit(this))
    , m_replaceField(new QLineEdit(this))
    , m_matchCase(new QCheckBox(tr("Match ca&se"), this))
    , m_wholeWords(new QCheckBox(tr("&Whole words"), this))
    , m_findLabel(new QLabel(this))
    , m_status(new QLabel(this))
{
    setAccessibleName(tr("Find"));
    setUpFields();
    setUpActions();
    m_recount->setSingleShot(true);
    connect(m_recount, &QTimer::timeout, this, &FindBar::recountAfterPause);
    connect(m_search, &TextSearch::found, this, &FindBar::showHit);
    connect(m_search, &TextSearch::counted, this, &FindBar::showCount);
    connect(m_search, &TextSearch::allFound, this, &FindBar::replaceFound);
    hide();
}

void FindBar::setUpFields()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    auto *previous = toolButton(Qt::UpArrow, tr("Previous match"), this);
    auto *next = toolButton(Qt::DownArrow, tr("Next match"), this);
    auto *close = new QToolButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close the find bar (Esc)"));
    close->setAccessibleName(tr("Close"));
    auto *replaceLabel = new QLabel(tr("Replace with:"), this);
    auto *replace = new QPushButton(tr("&Replace"), this);
    auto *replaceAll = new QPushButton(tr("Replace &All"), this);
    m_findField->setMinimumWidth(240);
    m_findField->setClearButtonEnabled(true);
    m_replaceField->setAccessibleName(tr("Replace with"));
    m_status->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_findLabel, 0, 0);
    grid->addWidget(m_findField, 0, 1);
    grid->addWidget(previous, 0, 2);
    grid->addWidget(next, 0, 3);
    grid->addWidget(m_matchCase, 0, 4);
    grid->addWidget(m_wholeWords, 0, 5);
    grid->addWidget(m_status, 0, 7);
    grid->addWidget(close, 0, 8);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replaceField, 1, 1);
    grid->addWidget(replace, 1, 4);
    grid->addWidget(replaceAll, 1, 5);
    grid->setColumnStretch(6, 1);
    m_replaceRow = { replaceLabel, m_replaceField, replace, replaceAll };
    connect(m_findField, &QLineEdit::textEdited, this, &FindBar::queryChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::queryChanged);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindBar::queryChanged);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(replace, &QPushButton::clicked, this, &FindBar::replace);
    connect(replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
}

void FindBar::setUpActions()
{
    const struct
    {
        QString text;
        QList<QKeySequence> keys;
        void (FindBar::*command)();
    } commands[] = {
        { tr("&Find..."), { Qt::CTRL | Qt::Key_F }, &FindBar::openFind },
        { tr("R&eplace..."), { Qt::CTRL | Qt::Key_H }, &FindBar::openReplace },
        { tr("Find &Next"), { Qt::Key_F3, Qt::CTRL | Qt::Key_G }, &FindBar::findNext },
        { tr("Find Pre&vious"), { Qt::SHIFT | Qt::Key_F3, Qt::CTRL | Qt::SHIFT | Qt::Key_G },
            &FindBar::findPrevious },
    };
    for (const auto &[text, keys, command] : commands) {
        auto *action = new QAction(text, this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, command);
        m_actions.append(action);
    }
}

QList<QAction *> FindBar::menuActions() const
{
    return m_actions;
}

QString FindBar::status() const
{
    return m_status->text();
}

FindQuery FindBar::query() const
{
    return { m_findField->text(), m_matchCase->isChecked(), m_wholeWords->isChecked() };
}

bool FindBar::searching() const
{
    return m_pendingFind || m_search->allPending();
}

void FindBar::openFind()
{
    open(false);
}

void FindBar::openReplace()
{
    open(true);
}

void FindBar::open(bool replacing)
{
    const bool fromBar = isAncestorOf(QApplication::focusWidget());
    if (!(fromBar && replacing))
        setPane(paneToOpenOn());
    const QTextCursor selection = m_pane->textCursor();
    if (!fromBar && selection.hasSelection() && !selection.selectedText().contains(u'\u2029'))
        m_findField->setText(selection.selectedText());
    m_anchor = selection.selectionStart();
    for (QWidget *widget : std::as_const(m_replaceRow))
        widget->setVisible(replacing || (fromBar && m_replaceField->isVisible()));
    m_findLabel->setText(tr("Find in %1:").arg(m_pane->accessibleName()));
    m_findField->setAccessibleName(m_findLabel->text());
    show();
    QLineEdit *field = replacing && !m_findField->text().isEmpty() ? m_replaceField : m_findField;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
    queryChanged();
}

// The pane with the focus; from the bar, the one after the pane searched.
TextView *FindBar::paneToOpenOn() const
{
    QWidget *focus = QApplication::focusWidget();
    for (std::size_t i = 0; i < std::size(paneOrder); ++i) {
        TextView *pane = m_view->textView(paneOrder[i]);
        if (isAncestorOf(focus) && pane == m_pane)
            return m_view->textView(paneOrder[(i + 1) % std::size(paneOrder)]);
        if (focus == pane)
            return pane;
    }
    return m_pane;
}

void FindBar::setPane(TextView *pane)
{
    if (pane == m_pane)
        return;
    highlight(false);
    m_pane = pane;
}

void FindBar::queryChanged()
{
    m_replacedText.clear();
    m_wrapText.clear();
    highlight(!isHidden());
    if (query().isEmpty()) {
        m_search->cancel();
        m_pendingFind.reset();
        m_countText.clear();
        showStatus();
        return;
    }
    search({ m_anchor, false });
    recount();
}

void FindBar::findNext()
{
    step(false);
}

void FindBar::findPrevious()
{
    step(true);
}

void FindBar::step(bool backward)
{
    if (isHidden())
        open(false);
    if (query().isEmpty())
        return;
    m_replacedText.clear();
    const QTextCursor selection = m_pane->textCursor();
    search({ backward ? selection.selectionStart() : selection.selectionEnd(), backward });
}

void FindBar::search(const FindRequest &request)
{
    m_pendingFind = request;
    m_search->find(lines(), query(), request.from, request.backward);
}

void FindBar::recount()
{
    m_countText = tr("Counting...");
    showStatus();
    m_search->count(lines(), query());
}

void FindBar::showHit(const std::optional<LineSearchHit> &hit)
{
    const bool backward = m_pendingFind && m_pendingFind->backward;
    m_pendingFind.reset();
    m_wrapText.clear();
    if (!hit) {
        m_countText = tr("No matches");
        return showStatus();
    }
    const int end = m_pane->document()->characterCount() - 1;
    QTextCursor cursor(m_pane->document());
    cursor.setPosition(qMin(hit->range.location, end));
    cursor.setPosition(qMin(hit->range.location + hit->range.length, end), QTextCursor::KeepAnchor);
    m_pane->setTextCursor(cursor);
    m_pane->ensureCursorVisible();
    m_anchor = cursor.selectionStart();
    if (hit->wrapped)
        m_wrapText = backward ? tr("Wrapped to the end") : tr("Wrapped to the start");
    showStatus();
}

void FindBar::showCount(qint64 matches)
{
    m_countText = matches == 1 ? tr("1 match")
        : matches == 0         ? tr("No matches")
                               : tr("%1 matches").arg(QLocale().toString(matches));
    showStatus();
}

void FindBar::replace()
{
    if (query().isEmpty())
        return;
    if (selectionIsMatch()) {
        const QTextCursor selection = m_pane->textCursor();
        const int start = selection.selectionStart();
        m_pane->replaceRanges(
            { { start, selection.selectionEnd() - start } }, m_replaceField->text());
    }
    step(false);
}

void FindBar::replaceAll()
{
    if (query().isEmpty())
        return;
    m_replacedText = tr("Replacing...");
    showStatus();
    m_search->findAll(lines(), query());
}

void FindBar::replaceFound(const QList<TextRange> &ranges)
{
    m_pane->replaceRanges(ranges, m_replaceField->text());
    m_replacedText = ranges.size() == 1 ? tr("Replaced 1")
                                        : tr("Replaced %1").arg(QLocale().toString(ranges.size()));
    showStatus();
}

void FindBar::closeBar()
{
    m_search->cancel();
    m_recount->stop();
    m_pendingFind.reset();
    highlight(false);
    hide();
    m_pane->setFocus(Qt::OtherFocusReason);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape)
        closeBar();
    else if (returnKey && event->modifiers().testFlag(Qt::ShiftModifier))
        findPrevious();
    else if (returnKey && m_replaceField->hasFocus())
        replace();
    else if (returnKey)
        findNext();
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}

// A search under way when the pane changes answers for a text that is gone: it is asked for
// again. The count follows once the typing pauses.
void FindBar::paneChanged()
{
    if (isHidden() || query().isEmpty())
        return;
    const bool replacing = m_search->allPending();
    m_search->cancel();
    if (m_pendingFind)
        search(*m_pendingFind);
    if (replacing)
        m_search->findAll(lines(), query());
    // The count waits for a pause in the typing. The timer is started once for it, not again at
    // each key, which would cost a key more than all the rest the bar does for it.
    m_lastChange.start();
    if (m_recount->isActive())
        return;
    m_countText = tr("Counting...");
    showStatus();
    m_recount->start(recountDelay);
}

void FindBar::recountAfterPause()
{
    const qint64 paused = m_lastChange.elapsed();
    if (paused < recountDelay)
        return m_recount->start(int(recountDelay - paused));
    recount();
}

// The selection is a match when a search of its line from its start finds it there.
bool FindBar::selectionIsMatch() const
{
    const QTextCursor selection = m_pane->textCursor();
    const QTextBlock block = selection.block();
    const int start = selection.selectionStart() - block.position();
    return selection.hasSelection()
        && selection.selectionEnd() - selection.selectionStart() == query().text.size()
        && findInText(block.text(), query(), start) == start;
}

void FindBar::highlight(bool shown)
{
    auto *layout = LazyDocumentLayout::of(m_pane->document());
    if (!shown || query().isEmpty())
        return layout->setUnderlayFormats({});
    const QBrush brush(highlightColor(palette()));
    layout->setUnderlayFormats([query = query(), brush](const QTextBlock &block, int from, int to) {
        return matchHighlights(block, from, to, query, brush);
    });
}

void FindBar::showStatus()
{
    QStringList parts { m_countText, m_wrapText, m_replacedText };
    parts.removeAll(QString());
    // Each key typed in the pane says "Counting..." again, which is no news to show.
    if (const QString status = parts.join(QStringLiteral(" · ")); status != m_status->text())
        m_status->setText(status);
}

// The lines of the pane's document, from the line mirror that the document's content keeps; the
// bar follows the changes of that document from now on.
LineMirror::Chunks FindBar::lines()
{
    QTextDocument *document = m_pane->document();
    disconnect(m_paneChanges);
    m_paneChanges = connect(document, &QTextDocument::contentsChanged, this, &FindBar::paneChanged);
    const Content *content = m_view->representedObject();
    if (!content)
        return {};
    const ContentSnapshot snapshot = content->snapshot();
    if (document == content->doingString())
        return snapshot.doing;
    if (document == content->todoString())
        return snapshot.todo;
    return document == content->distractionsString() ? snapshot.distractions : LineMirror::Chunks();
}
