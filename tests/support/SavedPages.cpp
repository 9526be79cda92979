/*
 * Reads a page saved under the test data folder by its relative path, as raw bytes or as UTF-8
 * text; a missing file ends the process.
 */
#include "support/SavedPages.h"

#include <QFile>

namespace testpages {

QByteArray savedPage(const QString& relative)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing saved page %s", qPrintable(file.fileName()));
    return file.readAll();
}

QString savedText(const QString& relative)
{
    return QString::fromUtf8(savedPage(relative));
}

} // namespace testpages
