#pragma once
// How tests lay down the files the program reads (lists, settings, hosts files, saved pages), and read
// back the bytes it wrote.
#include <QByteArray>
#include <QString>

// Writes `text` as UTF-8, exactly as given, making the folder when it is missing. Atomic (a temporary
// file renamed over the old one), so a program that reads the file meanwhile never sees half of it.
// False when the file cannot be written.
bool writeWholeFile(const QString& path, const QString& text);

// The file's bytes as they are on disk; "<unreadable>" when it cannot be read, which no file a test
// expects holds.
QByteArray readBytes(const QString& path);
