/*
 * Wraps QComboBox so that adding rows never moves the selection, and every index change, by the
 * user or by code, is passed on as Change. setListIndex checks the index and throws
 * std::out_of_range outside -1..count()-1.
 */
#include "ui/controls/PopupMenu.h"

#include <QSignalBlocker>
#include <stdexcept>

PopupMenu::PopupMenu(const QString& name, QWidget* parent, const QStringList& rows) : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    addRows(rows);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

void PopupMenu::addRows(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    // QComboBox selects the first row added to an empty menu; this menu keeps its selection.
    const int before = currentIndex();
    {
        // The blocker keeps both QComboBox's interim automatic selection and its undoing from
        // firing Change.
        const QSignalBlocker quiet(this);
        addItems(texts);
        if (currentIndex() != before)
            setCurrentIndex(before);
    }
}

void PopupMenu::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw std::out_of_range("PopupMenu " + objectName().toStdString() + ": index " + std::to_string(index) +
                                " out of range");
    setCurrentIndex(index);
}
