#pragma once
// How tests lay down the files the program reads (lists, settings, hosts files, saved pages).
#include <QString>

// Writes `text` as UTF-8, exactly as given, making the folder when it is missing. Atomic (a temporary
// file renamed over the old one), so a program that reads the file meanwhile never sees half of it.
// False, with the reason in `error`, when the file cannot be written.
bool writeWholeFile(const QString& path, const QString& text, QString* error = nullptr);
