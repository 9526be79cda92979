#pragma once
// Whole text files in the application's folder ("Local") and the user's preferences folder ("Pref").
// Saves replace the file atomically, so a failed save leaves the previous file whole; the failure is
// shown in a message box and reported by the result.
#include <QList>
#include <QString>
#include <QStringList>

bool SaveLocalFile(const QString& name, const QString& text);
QString LoadLocalFile(const QString& name); // "" when missing or unreadable
void DeleteLocalFile(const QString& name);
bool SavePrefFile(const QString& name, const QString& text);
QString LoadPrefFile(const QString& name); // "" when missing or unreadable
void DeletePrefFile(const QString& name);

// The one writer of "vantrel.data" (the main window and the entry window both use it): rows become
// records; a list without rows is no file at all. Returns false when the save failed (already shown).
bool saveAuctionListFile(const QList<QStringList>& rows);
