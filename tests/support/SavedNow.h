#pragma once
// A Save of the list, waited for as a test waits for anything: the program itself never waits for one.
#include <QObject>
#include <QTest>

#include <optional>

#include "core/AuctionList.h"

namespace testsupport {

// Whether the save wrote the list file (false when it failed or did not come).
inline bool savedNow(AuctionList& list)
{
    QObject context;
    std::optional<FileWriter::Outcome> outcome;
    list.save(&context, [&outcome](FileWriter::Outcome result) { outcome = result; });
    return QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 30000) &&
           outcome == FileWriter::Outcome::Written;
}

} // namespace testsupport
