#pragma once
// The two folders and whole-file access. Folders are a seam: tests point them at temporary folders.
#include <QString>

class Folders
{
public:
    virtual ~Folders() = default;
    virtual QString preferencesFolder() const = 0; // $XDG_CONFIG_HOME, default ~/.config
    virtual QString applicationFolder() const = 0; // the folder of the executable
};

class SystemFolders final : public Folders
{
public:
    QString preferencesFolder() const override;
    QString applicationFolder() const override;
};

class FixedFolders final : public Folders
{
public:
    FixedFolders(QString preferences, QString application)
        : m_preferences(std::move(preferences)), m_application(std::move(application))
    {}
    QString preferencesFolder() const override { return m_preferences; }
    QString applicationFolder() const override { return m_application; }

private:
    QString m_preferences;
    QString m_application;
};

// Whole text files in UTF-8, written exactly as given. Writes are atomic: a temporary file is written
// and renamed over the old one, so a failed write leaves the old file as it was.
bool writeWholeFile(const QString& path, const QString& text, QString* error = nullptr);
// The whole content, decoded by platform::decodeText (UTF-8, else Windows-1252); "" when the file does not exist or
// cannot be read (`ok` tells which).
QString readWholeFile(const QString& path, bool* ok = nullptr);
