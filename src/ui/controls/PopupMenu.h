#pragma once
// A pop-up menu addressed by the index of its selected row (0 the first, -1 none).
// Adding rows does not change the selection: a new menu shows no row until setListIndex.
// Change fires on every change of the index, by the user or by code.
#include <QComboBox>
#include <QStringList>

class PopupMenu final : public QComboBox
{
    Q_OBJECT
public:
    PopupMenu(const QString& name, QWidget* parent, const QStringList& rows = {});

    void addRows(const QStringList& texts);
    int listCount() const { return count(); }

    int listIndex() const { return currentIndex(); }
    void setListIndex(int index); // -1 clears; outside -1..listCount()-1 throws std::out_of_range

signals:
    void Change();
};
