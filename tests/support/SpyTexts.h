#pragma once
// What a signal spy recorded, as texts: one per signal, its arguments as text joined with "|" (so a
// signal of one text gives that text as it is).
#include <QSignalSpy>
#include <QStringList>

namespace testsignals {

QStringList texts(const QSignalSpy& spy);

} // namespace testsignals
