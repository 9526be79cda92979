#pragma once
// A tab panel and a page panel whose shown page is chosen by number (0 the first).
#include <QStackedWidget>
#include <QTabWidget>

class TabPanel final : public QTabWidget
{
    Q_OBJECT
public:
    TabPanel(const QString& name, QWidget* parent);

    // Adds a page with its caption (kept exactly: "&" is shown as "&") and returns it; the page's
    // objectName is `pageName` when given.
    QWidget* addPage(const QString& caption, const QString& pageName = QString());

    void setValue(int index); // shows page `index` (currentIndex()); throws std::out_of_range
};

class PagePanel final : public QStackedWidget
{
    Q_OBJECT
public:
    PagePanel(const QString& name, QWidget* parent, int pages = 0);

    QWidget* addPage(const QString& pageName = QString());
    QWidget* page(int index) const; // throws std::out_of_range

    int value() const { return currentIndex(); }
    void setValue(int index); // throws std::out_of_range
};
