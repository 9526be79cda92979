#pragma once
// The files of the two folders other than the writes (AuctionList and the settings' writer): the reading of
// a whole text file in the user's preferences folder ("Pref") and where one goes; the reading of "vantrel.data" at the opening and the setting aside of one it could not read; and the removal
// of what a killed save left.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/AuctionEntry.h"

QString LoadPrefFile(const QString& name); // "" when missing or unreadable
// Where `name` is in the preferences folder as it is now (the settings' writer takes the path with the
// bytes, so a later change of folder does not move a write already asked for).
QString prefFilePath(const QString& name);

// Removes what a save cut short by a kill left beside "vantrel.data" and "vantrel.prefs": the atomic
// writer's temporaries, named after the file with "." and six letters added.
void removeSaveLeftovers();

// Where the old content of a list file that the opening could not read goes at the first save of a new
// list (the next free "vantrel.data.unreadable.N" when an earlier copy is there already).
inline const QString UnreadAuctionListFileName = QStringLiteral("vantrel.data.unreadable");

// The entries of "vantrel.data". When the file is there but cannot be read, or holds text that gives no
// entries, `unread` is set and `note` gets the sentence the status field shows; otherwise both are
// cleared. `bytes`, when given, gets the file's bytes as read.
QList<AuctionEntry> loadAuctionListEntries(bool* unread, QString* note, QByteArray* bytes = nullptr);

// Where "vantrel.data" is, and the setting aside of the unread content of the one in `folder`, which
// touches nothing but that folder (the list's writer runs it on a thread of its own).
QString auctionListPath();
bool setUnreadListAsideIn(const QString& folder);
