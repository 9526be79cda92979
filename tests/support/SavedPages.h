#pragma once
// The pages saved from the site under tests/data, by their path there ("sync/item_ended.html"). A page
// that is missing ends the test program: every test that reads it would fail for the wrong reason.
#include <QByteArray>
#include <QString>

namespace testpages {

QByteArray savedPage(const QString& relative);
// The page as text (UTF-8).
QString savedText(const QString& relative);

} // namespace testpages
