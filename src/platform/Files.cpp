/*
 * Supplies the preferences folder and the executable's folder behind the Folders seam, and reads a
 * whole file into text, using `ok` to tell a missing or unreadable file apart from one that is
 * really empty.
 */
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/TextDecoding.h"

QString SystemFolders::preferencesFolder() const
{
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base directory rules say.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QLatin1String("/.config");
}

QString SystemFolders::applicationFolder() const
{
    return QCoreApplication::applicationDirPath();
}

QString readWholeFile(const QString& path, bool* ok)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // A read that fails partway gives an empty string with false rather than a partial text.
    const bool complete = file.error() == QFileDevice::NoError;
    if (ok)
        *ok = complete;
    return complete ? platform::decodeText(bytes) : QString();
}
