#include "core/scheduler/BidMoment.h"

#include "core/FileFormats.h"
#include "platform/Text.h"
#include "core/SiteClock.h"
#include "core/TimeTexts.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

namespace scheduler {

namespace {

// A delay beyond this only pushes the moment out of any auction's reach; the bound keeps the
// arithmetic clear of overflow for absurd texts.
constexpr double delayLimit = 1.0e9;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The whole part of a word's leading number (blanks and tabs skipped, a sign, digits with an optional
// fraction) within [low, high]; none for a word that holds no number or one outside the range. Scans in
// place: every tick reads every open row's end anew.
std::optional<int> wholeIn(QStringView word, int low, int high)
{
    const char16_t* c = word.utf16();
    const char16_t* const end = c + word.size();
    while (c != end && (*c == u' ' || *c == u'\t'))
        ++c;
    bool negative = false;
    if (c != end && (*c == u'+' || *c == u'-')) {
        negative = *c == u'-';
        ++c;
    }
    bool any = false;
    qint64 value = 0;
    for (; c != end && *c >= u'0' && *c <= u'9'; ++c) {
        any = true;
        value = std::min<qint64>(value * 10 + (*c - u'0'), qint64(1) << 40);
    }
    if (c != end && *c == u'.' && c + 1 != end && c[1] >= u'0' && c[1] <= u'9')
        any = true; // ".5" is a number whose whole part is 0
    if (!any)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Splits `text` at `separator` into at most `count` pieces; missing pieces stay empty.
template <std::size_t count> std::array<QStringView, count> split(QStringView text, char16_t separator)
{
    std::array<QStringView, count> pieces{};
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    std::size_t k = 0;
    for (qsizetype i = 0; i <= size && k < count; ++i) {
        if (i == size || data[i] == separator) {
            pieces[k++] = QStringView(data + begin, i - begin);
            begin = i + 1;
        }
    }
    return pieces;
}

struct RowTimes
{
    qint64 end = 0;
    qint64 moment = 0; // unarmed bid moment
};

template <typename Cells> std::optional<RowTimes> openRowTimes(const Cells& cell, int row, qint64 delay)
{
    const QString& endText = cell(row, EndTime);
    if (!isOpenRow(cell(row, SnipeDone), endText))
        return std::nullopt;
    const std::optional<qint64> end = parseEndTime(endText);
    if (!end)
        return std::nullopt;
    return RowTimes{*end, *end - timetext::leadSecondsOf(cell(row, LeadTimeIndex)) - delay};
}

// One walk for any way of reading cells: by value through a CellReader, or by reference into rows held
// in memory, which spares a tick over a long list a copy of every cell it reads.
template <typename Cells> TickPlan planWalk(int rowCount, const Cells& cell, const TickInput& input)
{
    TickPlan plan;
    const qint64 now = input.siteNow;
    const bool turbo = turboOn(input.turbo);

    if (turbo && turboArmed(input.turbo)) {
        bool holds = false;
        if (input.turbo == TurboBidState::TurboFired) {
            holds = input.conversationRunning; // the send's reply is awaited
        } else {
            for (int row = 0; row < rowCount; ++row) {
                if (input.aimedItem.isEmpty() || cell(row, ItemNumber) != input.aimedItem)
                    continue;
                const std::optional<RowTimes> times = openRowTimes(cell, row, 0);
                if (!times)
                    continue;
                // Before its page is held the aim lasts only while its conversation runs.
                holds = now < times->end && (input.turbo == TurboBidState::TurboAim || input.conversationRunning);
                if (holds && input.turbo == TurboBidState::TurboAim && !input.conversationRunning &&
                    now >= times->end - TurboSendSeconds) {
                    plan.action = TickAction::Send;
                    plan.row = row;
                }
                break;
            }
        }
        // A held page blocks no other row: one that falls due lets it go and is bid at its own moment;
        // the aimed row, still open, is then bid the normal way.
        if (holds && plan.action == TickAction::None && input.turbo == TurboBidState::TurboAim &&
            !input.conversationRunning) {
            const qint64 delay = delaySecondsOf(input.delayText);
            for (int row = 0; row < rowCount; ++row) {
                if (cell(row, ItemNumber) == input.aimedItem)
                    continue;
                const std::optional<RowTimes> times = openRowTimes(cell, row, delay);
                if (times && now >= times->moment && now < times->end) {
                    plan.dropAim = true;
                    plan.action = TickAction::Fire;
                    plan.row = row;
                    return plan;
                }
            }
        }
        if (holds)
            return plan;
        plan.dropAim = true;
    }

    if (input.conversationRunning)
        return plan;

    const qint64 delay = delaySecondsOf(input.delayText);
    for (int row = 0; row < rowCount; ++row) {
        const std::optional<RowTimes> times = openRowTimes(cell, row, delay);
        if (!times || now >= times->end)
            continue;
        if (turbo) {
            const qint64 bidMinute = floorDiv(times->moment, 60) * 60;
            if (now >= bidMinute - 60 && now < bidMinute &&
                (input.aimedItem.isEmpty() || cell(row, ItemNumber) != input.aimedItem)) {
                plan.action = TickAction::Aim;
                plan.row = row;
                return plan;
            }
        }
        if (now >= times->moment) {
            plan.action = TickAction::Fire;
            plan.row = row;
            return plan;
        }
    }
    return plan;
}

} // namespace

std::optional<qint64> parseEndTime(QStringView endText)
{
    const auto words = split<4>(endText, u' ');
    const int month = timetext::monthOfWord(words[0]);
    if (month == 0)
        return std::nullopt;
    const std::optional<int> day = wholeIn(words[1], 1, 31);
    const std::optional<int> year = wholeIn(words[2], 1, 9999);
    if (!day || !year)
        return std::nullopt;
    const QDate date(*year, month, *day);
    if (!date.isValid())
        return std::nullopt;

    const auto fields = split<3>(words[3], u':');
    const std::optional<int> hour = wholeIn(fields[0], 0, 23);
    const std::optional<int> minute = wholeIn(fields[1], 0, 59);
    const std::optional<int> second = wholeIn(fields[2], 0, 59);
    if (!hour || !minute || !second)
        return std::nullopt;
    return calendarSeconds(date, *hour, *minute, *second);
}

qint64 delaySecondsOf(const QString& delayText)
{
    return qint64(std::clamp(std::ceil(leadingNumber(delayText)), -delayLimit, delayLimit));
}

std::optional<qint64> bidMoment(const QString& endText, const QString& leadIndex, qint64 delaySeconds, bool turboAimed)
{
    const std::optional<qint64> end = parseEndTime(endText);
    if (!end)
        return std::nullopt;
    if (turboAimed)
        return *end - TurboSendSeconds;
    return *end - timetext::leadSecondsOf(leadIndex) - delaySeconds;
}

bool isOpenRow(const QString& snipeDone, const QString& endTime)
{
    return sameText(snipeDone, QStringLiteral("N")) && !sameText(endTime, QStringLiteral("Completed"));
}

TickPlan planTick(int rowCount, const CellReader& cell, const TickInput& input)
{
    return planWalk(rowCount, cell, input);
}

TickPlan planTick(const QList<QStringList>& rows, const TickInput& input)
{
    static const QString none;
    const auto cell = [&rows](int row, int column) -> const QString& {
        const QStringList& cells = rows.at(row);
        return column < cells.size() ? cells.at(column) : none;
    };
    return planWalk(int(rows.size()), cell, input);
}

RowWatch watchRows(int rowCount, const CellReader& cell, const TickInput& input)
{
    RowWatch watch;
    const qint64 delay = delaySecondsOf(input.delayText);
    const bool armed = turboOn(input.turbo) && turboArmed(input.turbo);
    for (int row = 0; row < rowCount; ++row) {
        const std::optional<RowTimes> times = openRowTimes(cell, row, delay);
        if (!times)
            continue;
        if (input.siteNow >= times->end)
            watch.ended.append(row);
        else if (input.siteNow >= times->moment && !(armed && cell(row, ItemNumber) == input.aimedItem))
            watch.due.append(row);
    }
    return watch;
}

RowOrder rowOrder(const CellReader& cell, int row)
{
    return RowOrder{cell(row, ItemNumber), cell(row, IsMotors), leadingInt(cell(row, CurrencyIndex)),
                    cell(row, BidLimit)};
}

} // namespace scheduler
