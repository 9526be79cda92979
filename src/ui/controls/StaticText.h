#pragma once
// A static text (label). CR and CRLF are shown as line breaks (QLabel::text() is the text as shown), and
// the text is always plain (no markup, no mnemonics).
#include <QColor>
#include <QLabel>

class StaticText final : public QLabel
{
    Q_OBJECT
public:
    StaticText(const QString& name, QWidget* parent, const QString& text = QString());

    void setText(const QString& text);

    void setTextColor(const QColor& color);

    // Multi-line texts wrap at the control's width; single-line ones are cut off.
    void setMultiline(bool multiline) { setWordWrap(multiline); }
};
