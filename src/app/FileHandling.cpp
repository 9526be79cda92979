/*
 * Each function joins a bare file name to one of two platform folders, the application's or the
 * preferences', and reads, writes or deletes that whole file. A save that fails shows a message
 * box and returns false; loads and deletes report nothing. The auction list's save goes through
 * the local save, with its text made by writeAuctionList.
 */
#include "app/FileHandling.h"

#include <QDir>

#include "app/FileFormats.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Services.h"

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    // QDir::filePath keeps an absolute name as it is, and otherwise puts the name under the
    // folder.
    return QDir(folder).filePath(name);
}

bool saveInFolder(const QString& folder, const QString& name, const QString& text)
{
    return writeWholeFile(inFolder(folder, name), text);
}

} // namespace

bool SaveLocalFile(const QString& name, const QString& text)
{
    if (saveInFolder(platform::folders().applicationFolder(), name, text))
        return true;
    platform::messages().showMessage(
        QStringLiteral("Cannot save file.  Try locating program to a read/write directory"));
    return false;
}

QString LoadLocalFile(const QString& name)
{
    return readWholeFile(inFolder(platform::folders().applicationFolder(), name));
}

void DeleteLocalFile(const QString& name)
{
    deleteFile(inFolder(platform::folders().applicationFolder(), name));
}

bool SavePrefFile(const QString& name, const QString& text)
{
    if (saveInFolder(platform::folders().preferencesFolder(), name, text))
        return true;
    platform::messages().showMessage(QStringLiteral("Cannot save pref file."));
    return false;
}

QString LoadPrefFile(const QString& name)
{
    return readWholeFile(inFolder(platform::folders().preferencesFolder(), name));
}

void DeletePrefFile(const QString& name)
{
    deleteFile(inFolder(platform::folders().preferencesFolder(), name));
}

bool saveAuctionListFile(const QList<QStringList>& rows)
{
    // An empty list is saved by deleting the file. This counts as success even when the delete
    // fails, since DeleteLocalFile returns nothing.
    if (rows.isEmpty()) {
        DeleteLocalFile(AuctionListFileName);
        return true;
    }
    // No delete first: the atomic replace keeps the old list whole when the save fails.
    return SaveLocalFile(AuctionListFileName, writeAuctionList(rows));
}
