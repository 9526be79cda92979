#include "ui/controls/EditField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

EditField::EditField(const QString& name, QWidget* parent, Lines lines) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* inner = nullptr;
    if (lines == Lines::Multi) {
        m_multi = new QPlainTextEdit(this);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_multi->setTabChangesFocus(true);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_updatingDisplay)
                takeUserText();
        });
        inner = m_multi;
    } else {
        m_line = new QLineEdit(this);
        connect(m_line, &QLineEdit::textEdited, this, [this] { takeUserText(); });
        inner = m_line;
    }
    layout->addWidget(inner);
    // The inner editor takes the focus and stands in the focus chain; the wrapper only forwards. (A
    // policy set on the wrapper after this would pass on to the editor and leave it untypeable.)
    inner->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(inner);
    inner->installEventFilter(this);
}

void EditField::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    showText();
    emit TextChange();
}

void EditField::appendText(const QString& more)
{
    if (more.isEmpty())
        return;
    // A CRLF split across two appends must show as one line break: redraw the whole text then.
    const bool splitLineEnd = m_text.endsWith(QLatin1Char('\r')) && more.startsWith(QLatin1Char('\n'));
    m_text += more;
    if (m_multi && !splitLineEnd) {
        m_updatingDisplay = true;
        QTextCursor cursor(m_multi->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(displayText(more));
        m_updatingDisplay = false;
        m_multi->verticalScrollBar()->setValue(m_multi->verticalScrollBar()->maximum());
    } else {
        showText();
    }
    emit TextChange();
}

void EditField::setReadOnly(bool readOnly)
{
    if (m_multi) {
        m_multi->setReadOnly(readOnly);
        // Read-only text stays selectable and copyable, by mouse and keyboard.
        m_multi->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                  : Qt::TextEditorInteraction);
    } else {
        m_line->setReadOnly(readOnly);
    }
}

void EditField::setPassword(bool masked)
{
    if (m_line)
        m_line->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void EditField::setBorder(bool border)
{
    if (m_multi)
        m_multi->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
    else
        m_line->setFrame(border);
}

void EditField::setScrollBar(bool vertical)
{
    if (m_multi)
        m_multi->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool EditField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == focusProxy() && event->type() == QEvent::FocusOut) {
        // Leaving the field means moving to another control of the window. The window losing its
        // activation (another window, a menu, quitting) is no such move: its handler could open a
        // box in the middle of a quit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void EditField::showText()
{
    m_updatingDisplay = true;
    if (m_multi) {
        m_multi->setPlainText(displayText(m_text));
    } else {
        const int cursor = m_line->cursorPosition();
        m_line->setText(m_text);
        m_line->setCursorPosition(std::min(cursor, static_cast<int>(m_text.size())));
    }
    m_updatingDisplay = false;
}

void EditField::takeUserText()
{
    QString shown = m_multi ? m_multi->toPlainText() : m_line->text();
    if (m_multi)
        shown.replace(QLatin1Char('\n'), lineEnd());
    if (shown == m_text)
        return;
    m_text = shown;
    emit TextChange();
}

QString EditField::lineEnd() const
{
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text.at(i) == QLatin1Char('\r'))
            return (i + 1 < m_text.size() && m_text.at(i + 1) == QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                    : QStringLiteral("\r");
        if (m_text.at(i) == QLatin1Char('\n'))
            return QStringLiteral("\n");
    }
    return QStringLiteral("\r");
}
