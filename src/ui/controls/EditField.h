#pragma once
// An edit field that keeps its text exactly as set: carriage returns stay carriage returns. The
// text lives in the wrapper; only the display is converted (CR and CRLF shown as line breaks in a
// multi-line field).
//
// User edits: the field's text becomes the displayed text, with each line break written as the
// line end the field's text used so far (the first of CRLF, CR or LF found in it; CR when it held
// none, the platform's line end here). A single-line field's user text is taken as displayed.
//
// The editor inside, the field's focus proxy, is a QLineEdit, or a QPlainTextEdit in a multi-line field.
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class EditField final : public QWidget
{
    Q_OBJECT
public:
    enum class Lines {
        Single,
        Multi // with a vertical scroll bar as needed, no horizontal one; words wrap
    };

    EditField(const QString& name, QWidget* parent, Lines lines = Lines::Single);

    QString text() const { return m_text; }
    void setText(const QString& text);    // emits TextChange when the text differs
    void appendText(const QString& more); // emits TextChange when `more` is not empty

    void setReadOnly(bool readOnly); // read-only text can still be selected and copied

    void setPassword(bool masked); // masked echo; single-line fields only (ignored on multi-line)

    void setBorder(bool border);
    void setScrollBar(bool vertical); // multi-line only: as needed (true) or never (false)

signals:
    void TextChange();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showText();
    void takeUserText();
    QString lineEnd() const;

    QString m_text;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    bool m_updatingDisplay = false;
};

// How a text with CR, CRLF or LF line ends is shown in a multi-line field.
QString displayText(const QString& text);
