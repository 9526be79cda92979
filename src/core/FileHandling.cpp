#include "core/FileHandling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

#include "core/FileFormats.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Services.h"

namespace {

const QString ListUnreadableNote =
    QStringLiteral("The auction list file could not be read, so the list starts empty. The file is kept as it is; "
                   "the first save of a new list sets it aside as vantrel.data.unreadable.");
const QString ListWithoutRecordsNote =
    QStringLiteral("The auction list file holds no auction this program can read, so the list starts empty. The "
                   "file is kept as it is; the first save of a new list sets it aside as vantrel.data.unreadable.");

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

QString localPath(const QString& name)
{
    return inFolder(platform::folders().applicationFolder(), name);
}

// Anything at all under the name, also a folder or a dangling link.
bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A copy set aside by an earlier run is never replaced.
QString freeAsidePath(const QString& folder)
{
    QString name = UnreadAuctionListFileName;
    for (int number = 2; somethingAt(inFolder(folder, name)); ++number)
        name = UnreadAuctionListFileName + QLatin1Char('.') + QString::number(number);
    return inFolder(folder, name);
}

// Six letters cased as a word ("backup", "Backup", "BACKUP") are more likely a copy the user made than
// a temporary; one temporary in twenty left behind is cheaper than a user's file deleted.
bool wordCased(const QString& letters)
{
    const QString lower = letters.toLower();
    return letters == lower || letters == letters.toUpper() || letters == letters.left(1).toUpper() + lower.mid(1);
}

void removeLeftoversOf(const QString& folder, const QString& name)
{
    // QSaveFile's temporary is the file's name, ".", and six random letters.
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(name) +
                                       QStringLiteral("\\.[A-Za-z]{6}$"));
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
        // A link is never a temporary; what it points at is not ours to delete.
        if (!entry.isSymLink() && temporary.match(entry.fileName()).hasMatch() && !wordCased(entry.fileName().right(6)))
            QFile::remove(entry.filePath());
    }
}

} // namespace

// Content that can be read is copied byte for byte (it need not be UTF-8), atomically, and the list file
// stays until the new list replaces it; content that cannot be read is kept by moving the file itself.
bool setUnreadListAsideIn(const QString& folder)
{
    const QString path = inFolder(folder, AuctionListFileName);
    if (!somethingAt(path))
        return true; // gone since the opening: nothing left to lose
    const QString aside = freeAsidePath(folder);
    QFile old(path);
    if (QFileInfo(path).isFile() && old.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = old.readAll();
        if (old.error() == QFileDevice::NoError) {
            QSaveFile copy(aside);
            return copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && copy.write(bytes) == bytes.size() &&
                   copy.commit();
        }
        old.close();
    }
    return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
}

QString auctionListPath()
{
    return localPath(AuctionListFileName);
}

void removeSaveLeftovers()
{
    removeLeftoversOf(platform::folders().applicationFolder(), AuctionListFileName);
    removeLeftoversOf(platform::folders().preferencesFolder(), PrefsFileName);
}

QString LoadPrefFile(const QString& name)
{
    return readWholeFile(prefFilePath(name));
}

QString prefFilePath(const QString& name)
{
    return inFolder(platform::folders().preferencesFolder(), name);
}

QList<AuctionEntry> loadAuctionListEntries(bool* unread, QString* note, QByteArray* bytes)
{
    const QString path = localPath(AuctionListFileName);
    bool readable = false;
    QByteArray read;
    QByteArray& kept = bytes ? *bytes : read;
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        kept = file.readAll();
        readable = file.error() == QFileDevice::NoError;
    }
    if (!readable)
        kept.clear();
    bool anyText = false;
    QList<AuctionEntry> entries = readAuctionEntries(kept, &anyText);
    QString found;
    if (!readable && somethingAt(path))
        found = ListUnreadableNote;
    else if (entries.isEmpty() && anyText)
        found = ListWithoutRecordsNote; // line feeds after a hand edit, say
    if (unread)
        *unread = !found.isEmpty();
    if (note)
        *note = found;
    return entries;
}
