/*
 * Both panels build their pages as plain child widgets and pick them by number. setValue and page
 * check the index against count() before handing it to Qt, and throw std::out_of_range with a
 * message naming the panel's objectName and the index. Without this check, Qt would quietly ignore
 * a bad index or return null.
 */
#include "ui/controls/Panels.h"

#include <stdexcept>

namespace {

std::out_of_range pageOutOfRange(const QObject* panel, int index)
{
    return std::out_of_range(panel->objectName().toStdString() + ": page " + std::to_string(index) + " out of range");
}

} // namespace

TabPanel::TabPanel(const QString& name, QWidget* parent) : QTabWidget(parent)
{
    setObjectName(name);
}

QWidget* TabPanel::addPage(const QString& caption, const QString& pageName)
{
    auto* page = new QWidget(this);
    if (!pageName.isEmpty())
        page->setObjectName(pageName);
    QString shown = caption;
    // Doubling each ampersand stops Qt from reading it as a mnemonic marker: "Q&A" becomes "Q&&A"
    // and is shown as "Q&A".
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    addTab(page, shown);
    return page;
}

void TabPanel::setValue(int index)
{
    if (index < 0 || index >= count())
        throw pageOutOfRange(this, index);
    setCurrentIndex(index);
}

PagePanel::PagePanel(const QString& name, QWidget* parent, int pages) : QStackedWidget(parent)
{
    setObjectName(name);
    for (int i = 0; i < pages; ++i)
        addPage();
}

QWidget* PagePanel::addPage(const QString& pageName)
{
    auto* page = new QWidget(this);
    if (!pageName.isEmpty())
        page->setObjectName(pageName);
    addWidget(page);
    return page;
}

QWidget* PagePanel::page(int index) const
{
    if (index < 0 || index >= count())
        throw pageOutOfRange(this, index);
    return widget(index);
}

void PagePanel::setValue(int index)
{
    if (index < 0 || index >= count())
        throw pageOutOfRange(this, index);
    setCurrentIndex(index);
}
