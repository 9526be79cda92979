/*
 * Runs the price sync. Each syncropricetimer Action calls start, which sets m_gcount to 1 and arms
 * Timer2. Each Timer2 Action runs step, which copies the row at m_gcount into m_step and sends a
 * GET on httpSyncPrice. The page goes through choosePriceParser and readSyncReply to finishStep,
 * which writes the row, advances m_gcount and rearms Timer2. The pass therefore moves one row per
 * reply until step finds m_gcount past the last row. Clearing m_step with clearRequest makes any
 * later page of that request be ignored.
 */
#include "core/statussync/PriceSync.h"

#include "core/AuctionListFile.h"
#include "core/Settings.h"
#include "core/Site.h"
#include "core/SyncIntervals.h"
#include "core/TimeTexts.h"
#include "core/entry/ItemAddresses.h"
#include "core/entry/ItemPageScrapers.h"
#include "core/statussync/PricePages.h"
#include "core/statussync/SyncTexts.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace statussync {

std::optional<QString> syncAddress(const QString& itemNumber, const QString& isMotors, int country,
                                   const HostTable& hosts)
{
    QString item;
    if (!entry::cleanItemNumber(itemNumber, &item))
        return std::nullopt;
    const std::optional<core::Site> site = core::siteForRow(isMotors, country);
    if (!site)
        return std::nullopt;
    const entry::ItemPageRequest page = entry::itemPageRequest(*site, item);
    return QStringLiteral("http://") + hosts.host(page.hostSite, page.hostKind) + page.path;
}

// The requested row wins only while it still holds the same number; otherwise indexOf gives the
// first match, or -1. For example, with numbers [A, B, C], requested row 2 and item C, the result
// is 2; after row 0 is removed the list is [B, C] and the result is 1.
int syncTargetRow(const QStringList& itemNumbers, int requestedRow, const QString& itemNumber)
{
    if (requestedRow >= 0 && requestedRow < itemNumbers.size() && itemNumbers.at(requestedRow) == itemNumber)
        return requestedRow;
    return int(itemNumbers.indexOf(itemNumber));
}

QString lastSyncText(const DateValue& now)
{
    return now.longDate() + QStringLiteral("  ") + timetext::ConvertTo24hour(now.longTime());
}

namespace {

// Each timer starts in mode 0 (off), coarse, with its period already set, so nothing fires until a
// caller sets another mode.
ModeTimer* namedTimer(const QString& name, int period, QObject* parent)
{
    auto* timer = new ModeTimer(parent);
    timer->setObjectName(name);
    timer->setPrecise(false);
    timer->setPeriod(period);
    timer->setMode(0);
    return timer;
}

// The row a reply goes to; the whole column is read only when the requested row has changed.
int targetRow(const AuctionListModel& list, int requestedRow, const QString& itemNumber)
{
    if (requestedRow >= 0 && requestedRow < list.rowCount() && list.cell(requestedRow, ItemNumber) == itemNumber)
        return requestedRow;
    QStringList numbers;
    const int rows = list.rowCount();
    numbers.reserve(rows);
    for (int row = 0; row < rows; ++row)
        numbers << list.cell(row, ItemNumber);
    return syncTargetRow(numbers, requestedRow, itemNumber);
}

} // namespace

// Timer2 starts with 100 ms and syncropricetimer with 1000 ms; setInterval replaces the latter's
// period.
PriceSync::PriceSync(AuctionListModel& list, Settings& settings, QObject* parent)
    : QObject(parent), m_list(list), m_settings(settings),
      m_httpSyncPrice(new HttpClient(HttpClient::Kind::Plain, this)),
      m_timer2(namedTimer(QStringLiteral("Timer2"), 100, this)),
      m_syncropricetimer(namedTimer(QStringLiteral("syncropricetimer"), 1000, this))
{
    m_httpSyncPrice->setObjectName(QStringLiteral("httpSyncPrice"));
    connect(m_httpSyncPrice, &HttpClient::Error, this, &PriceSync::httpSyncPrice_Error);
    connect(m_httpSyncPrice, &HttpClient::PageReceived, this, &PriceSync::httpSyncPrice_PageReceived);
    connect(m_httpSyncPrice, &HttpClient::Connected, this, &PriceSync::httpSyncPrice_Connected);
    // Timer2 paces the steps within a pass, and syncropricetimer starts whole passes.
    connect(m_timer2, &ModeTimer::Action, this, &PriceSync::step);
    connect(m_syncropricetimer, &ModeTimer::Action, this, &PriceSync::start);
}

void PriceSync::setInterval(int index)
{
    const std::optional<core::SyncChoice> choice = core::syncChoice(index);
    if (!choice)
        return;
    // The timer is switched off before anything else, so a choice that does not repeat leaves it
    // off with its old period.
    m_syncropricetimer->setMode(0);
    m_heldDue.reset(); // a new choice starts its own countdown
    if (!choice->repeats)
        return;
    m_syncropricetimer->setPeriod(choice->periodMs);
    m_syncropricetimer->setMode(core::syncTimerMode(index));
}

int PriceSync::pause()
{
    const int mode = m_syncropricetimer->mode();
    // Each bid restarting the countdown would keep a pass from ever running while bids come closer than
    // the interval. A pause within a pause keeps the first one's countdown.
    if (mode == 2 && m_syncropricetimer->isActive() && !m_heldDue)
        m_heldDue = platform::clock().now().addMSecs(std::max(0, m_syncropricetimer->remaining()));
    m_syncropricetimer->setMode(0);
    return mode;
}

void PriceSync::resume()
{
    const int mode = m_settings.priceSyncMode();
    // The held time is taken and cleared on every call, including the early return, so the next
    // pause measures a fresh countdown.
    const std::optional<QDateTime> due = std::exchange(m_heldDue, std::nullopt);
    // Setting the mode it already has would restart the user's countdown.
    if (m_syncropricetimer->mode() == mode)
        return;
    if (mode == 2 && due) {
        // The wait is the milliseconds left until the held time, clamped to 0..INT_MAX, so a time
        // already past runs the pass at once. For example, held at 10:05:00 and resumed at
        // 10:03:30, the timer resumes with 90000 ms.
        m_syncropricetimer->resumeRepeating(int(std::clamp<qint64>(platform::clock().now().msecsTo(*due), 0, INT_MAX)));
        return;
    }
    m_syncropricetimer->setMode(mode);
}

void PriceSync::stop()
{
    // pause switches the interval timer off; stopping Timer2 keeps the next step from running, and
    // close drops the page in flight.
    pause();
    m_timer2->setMode(0);
    m_httpSyncPrice->close();
}

void PriceSync::clearRequest()
{
    m_step = Step{};
}

void PriceSync::start()
{
    // The request of the previous pass is closed and cleared, so a page that still arrives finds
    // pending false and is ignored.
    if (m_step.pending) {
        m_httpSyncPrice->close();
        clearRequest();
    }
    m_gcount = 1;
    // An empty list arms nothing; m_gcount still becomes 1.
    if (m_list.rowCount() > 0)
        m_timer2->setMode(1);
}

void PriceSync::step()
{
    // Timer2 is stopped first and rearmed only by finishStep or by the skipped-row branch below,
    // so at most one request of the pass is on its way.
    m_timer2->setMode(0);
    emit lastSyncChanged(lastSyncText(DateValue::now()));
    clearRequest();
    // An m_gcount past the last row ends the pass: Timer2 stays off until the next start.
    if (m_gcount < 1 || m_gcount > m_list.rowCount())
        return;

    const int row = m_gcount - 1;
    // The entry's identity is taken now, so that finishStep can find the row again after rows are
    // inserted or removed.
    const AuctionEntryId entry = m_list.idAt(row);
    emit rowFetched(row);
    m_step = Step{};
    m_step.item = m_list.cell(row, ItemNumber);
    m_step.isMotors = m_list.cell(row, IsMotors);
    m_step.currency = m_list.entryAt(row).currencyIndex();
    emit statusChanged(QString());

    const std::optional<QString> address =
        syncAddress(m_step.item, m_step.isMotors, m_settings.country, platform::hosts());
    if (!address) {
        // An item number that cannot go into an address (a typing slip kept in the list) is passed
        // over, so one bad row does not keep every row after it from being synced.
        QString digits;
        // Only a bad item number moves on to the next row. A row with a valid number but no site
        // (for example a Motors row on another home site) returns with Timer2 off and m_gcount
        // unchanged, so the pass stops at that row.
        if (!entry::cleanItemNumber(m_step.item, &digits)) {
            ++m_gcount;
            m_timer2->setMode(1);
        }
        return;
    }
    m_step.pending = true;
    m_step.entry = entry;
    m_httpSyncPrice->get(*address);
}

void PriceSync::httpSyncPrice_Connected()
{
    emit statusChanged(QString(texts::UpdatingItem) + m_step.item);
}

void PriceSync::httpSyncPrice_Error(int code)
{
    // An error clears the request without advancing m_gcount or rearming Timer2, so the pass stops
    // at this row until the next start.
    Q_UNUSED(code)
    clearRequest();
    emit statusChanged(texts::SyncError);
}

void PriceSync::httpSyncPrice_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                           const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    emit pageArrived();
    if (!m_step.pending)
        return; // no step of a pass asked for it
    const std::optional<PriceParser> parser = choosePriceParser(m_step.isMotors, m_step.currency);
    // No reader fits the row: the request is dropped and Timer2 is not rearmed, so the pass stops
    // here.
    if (!parser) {
        clearRequest();
        return;
    }
    // The reader's arguments are rebuilt from the choice. Auto means a Motors row in US dollars
    // (currency 0), so readSyncReply gets "true" and 0 whatever case the IsMotors cell was written
    // in.
    const bool motors = *parser == PriceParser::Auto;
    const std::optional<PriceReading> reading =
        readSyncReply(status, content, motors ? QStringLiteral("true") : QStringLiteral("false"),
                      motors ? 0 : m_step.currency, m_settings.country);
    // A missing reading counts as nothing found and not ended, and finishStep still advances the
    // pass.
    finishStep(reading.value_or(PriceReading{}));
}

void PriceSync::finishStep(const PriceReading& reading)
{
    // The requested entry is found by its identity: rows added or removed since the request move it.
    const int requestedRow = m_list.rowOf(m_step.entry);
    // The item is copied before clearRequest replaces m_step.
    const QString requestedItem = m_step.item;
    clearRequest();

    const int row = targetRow(m_list, requestedRow, requestedItem);
    bool updated = false;
    // A reply whose row is gone (-1) writes nothing, but the pass still moves on to the next row.
    if (row >= 0) {
        if (reading.ended) {
            m_list.setCell(row, EndTime, QStringLiteral("Completed"));
            updated = true;
        }
        if (reading.found) {
            m_list.setCell(row, CurrentPrice, sanitiseCell(CurrentPrice, reading.price));
            updated = true;
            // Only the exact text "1" turns the warning on.
            const bool warningOn = m_settings.audiowarn == QLatin1String("1");
            if (audioWarning(warningOn, reading, m_list.cell(row, BidLimit)))
                platform::beeper().beep();
        }
        emit rowRead(row);
    }
    ++m_gcount;
    // Only a step that changed its row reports success; an error page or a page without a price
    // leaves the progress line standing.
    if (updated)
        emit statusAppended(QLatin1Char('\r') + QString(texts::ItemUpdated));
    m_timer2->setMode(1);
}

} // namespace statussync
