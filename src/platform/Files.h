#pragma once
// The two folders and whole-file reading. Folders are a seam: tests point them at temporary folders.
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

// The whole content, decoded by platform::decodeText (UTF-8, else Windows-1252); "" when the file does not exist or
// cannot be read (`ok` tells which).
QString readWholeFile(const QString& path, bool* ok = nullptr);
