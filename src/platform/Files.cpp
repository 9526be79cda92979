#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Windows-1252 where it differs from Latin-1. The five bytes it leaves undefined keep their C1 control
// code point, as browsers decode them, so they survive a save.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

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

QString decodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QString latin;
    latin.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        latin.append(code >= 0x80 && code < 0xA0 ? QChar(Windows1252High[code - 0x80]) : QChar(code));
    }
    return latin;
}

bool writeWholeFile(const QString& path, const QString& text, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };

    // The preferences folder need not exist yet on a fresh account.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));

    // Unbuffered, so a write cut short (disk full, file size limit) shows in write()'s count instead of
    // being committed as a truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    if (error)
        error->clear();
    return true;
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
    const bool complete = file.error() == QFileDevice::NoError;
    if (ok)
        *ok = complete;
    return complete ? decodeFileText(bytes) : QString();
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

void deleteFile(const QString& path)
{
    QFile::remove(path);
}
