#include "core/PasswordKeeper.h"

#include "core/FileFormats.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

namespace {

// How long a quit waits for the store to answer: a service that hangs must not hold the quit for good.
constexpr int QuitWaitMs = 10000;
// How long an emptied password's delete may go unanswered before the status field says so: until then the
// old password may still be in the store, and the next start would read it back.
constexpr int DeleteWaitMs = 10000;
// How long the start waits for the store to read the password: the windows open only after it, and a
// service that hangs must not keep them shut. The read then counts as failed.
constexpr int ReadWaitMs = 10000;

const QString PasswordUnreadNote = QStringLiteral("The password could not be read from the secret store and must be "
                                                  "typed again in both password fields. The stored password is left "
                                                  "unchanged until then.");
const QString PasswordUnansweredNote =
    QStringLiteral("The secret store did not answer in time, so the password was not read and must be typed again in "
                   "both password fields. The stored password is left unchanged until then.");
const QString NoStoreNote = QStringLiteral("No secret store available - the password is kept for this session only");
// A prompt the user dismissed and one that could not be shown at all (no prompter, as in a remote session)
// give the same answer: the texts say only that it was one or the other.
const QString DeclinedNote =
    QStringLiteral("The secret store's prompt was cancelled or could not be shown, so the password was not saved "
                   "there - it is kept for this session only");
const QString DeclinedAtQuit =
    QStringLiteral("The secret store's prompt was cancelled or could not be shown, so the password was not saved: "
                   "type it again at the next start");
const QString UnsavedNote =
    QStringLiteral("The password could not be saved in the secret store - it is kept for this session only");
const QString UnsavedAtQuit =
    QStringLiteral("The password could not be saved in the secret store: type it again at the next start");
// An answer that did not come in time is no failure: the request went out and may still be carried out.
const QString UnansweredNote =
    QStringLiteral("The secret store did not answer in time: the password may or may not have been saved there - it "
                   "is kept for this session");
const QString UnansweredAtQuit =
    QStringLiteral("The secret store did not answer in time: the password may or may not have been saved there. If "
                   "the next start does not find it, type it again then");
const QString DeleteUnansweredNote =
    QStringLiteral("The secret store has not answered the removal of the emptied password: the old password may "
                   "still be in the secret store, and the next start would then use it");
const QString UndeletedNote =
    QStringLiteral("The emptied password could not be removed from the secret store: the old password is still in "
                   "the secret store and will be used at the next start");

PasswordKeeper::ReadFailure failureOf(const SecretResult& result)
{
    if (result.timedOut)
        return PasswordKeeper::ReadFailure::Unanswered;
    return result.noStore ? PasswordKeeper::ReadFailure::NoStore : PasswordKeeper::ReadFailure::Failed;
}

// The keys an older version may have filed the password under: the ID as typed, where a "," became the
// blank the preferences file holds. Past four blanks only the ID with every blank a "," is tried, to keep
// the start quick.
QStringList olderKeysOf(const QString& key)
{
    QList<qsizetype> blanks;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key.at(i) == QLatin1Char(' '))
            blanks.append(i);
    }
    if (blanks.isEmpty())
        return {};
    const int count = blanks.size() > 4 ? 1 : static_cast<int>(blanks.size());
    QStringList keys;
    QString allCommas = key;
    allCommas.replace(QLatin1Char(' '), QLatin1Char(','));
    keys.append(allCommas); // the likely one first
    for (int mask = (1 << count) - 2; mask >= 1; --mask) {
        QString candidate = key;
        for (int b = 0; b < count; ++b) {
            if (mask & (1 << b))
                candidate[blanks.at(b)] = QLatin1Char(',');
        }
        keys.append(candidate);
    }
    return keys;
}

} // namespace

PasswordKeeper::PasswordKeeper(QObject* parent) : QObject(parent), m_quitWait(new ModeTimer(this))
{
    m_quitWait->setObjectName(QStringLiteral("QuitWait"));
    m_quitWait->setPeriod(QuitWaitMs);
    connect(m_quitWait, &ModeTimer::Action, this, &PasswordKeeper::waitRanOut);
    m_readWait = new ModeTimer(this);
    m_readWait->setObjectName(QStringLiteral("ReadWait"));
    m_readWait->setPeriod(ReadWaitMs);
    connect(m_readWait, &ModeTimer::Action, this, [this] {
        m_readWait->setMode(0);
        if (!m_reading)
            return;
        ++m_readRound; // a late answer is no longer awaited
        finishReading(m_unreadUser, false, QString(), ReadFailure::Unanswered);
    });
    m_deleteWait = new ModeTimer(this);
    m_deleteWait->setObjectName(QStringLiteral("DeleteWait"));
    m_deleteWait->setPeriod(DeleteWaitMs);
    connect(m_deleteWait, &ModeTimer::Action, this, [this] {
        m_deleteWait->setMode(0);
        // A quit says it in its own way.
        if (m_passwordDeletes == 0 || m_waiting || m_deleteUnansweredTold)
            return;
        m_deleteUnansweredTold = true;
        addNote(DeleteUnansweredNote);
    });
}

QString PasswordKeeper::keyOf(const QString& login)
{
    return sanitiseSetting(login);
}

bool PasswordKeeper::startReading(const QString& login, const QString& filePassword)
{
    m_known = false;
    m_unreadUser.clear();
    m_tellUnread = false;
    m_reading = false;
    const int round = ++m_readRound;
    // No user ID to file a password under, or a password from an older file (the next save moves it).
    if (login.isEmpty() || !filePassword.isEmpty())
        return false;
    const QString key = keyOf(login);
    // Until the store answers, what it holds for this ID is unknown: a save leaves it alone.
    m_unreadUser = key;
    m_reading = true;
    m_readWait->setMode(1);
    platform::secrets().readPassword(key, this, [this, key, round](const SecretResult& result) {
        heardFrom(result);
        if (round != m_readRound)
            return;
        if (result.ok && result.password.isEmpty())
            readOlderKeys(key, olderKeysOf(key), round);
        else
            finishReading(key, result.ok, result.password, failureOf(result));
    });
    return true;
}

void PasswordKeeper::readOlderKeys(const QString& key, QStringList older, int round)
{
    if (older.isEmpty()) {
        finishReading(key, true, QString());
        return;
    }
    const QString candidate = older.takeFirst();
    platform::secrets().readPassword(candidate, this, [this, key, older, candidate, round](const SecretResult& result) {
        heardFrom(result);
        if (round != m_readRound)
            return;
        if (!result.ok)
            finishReading(key, false, QString(), failureOf(result));
        else if (result.password.isEmpty())
            readOlderKeys(key, older, round);
        else
            moveOlderPassword(key, candidate, result.password, round);
    });
}

void PasswordKeeper::moveOlderPassword(const QString& key, const QString& older, const QString& password, int round)
{
    // Moved only once it is safe under the clean key; until then the old entry is all there is.
    change(key, password, [this, key, older, password, round](const SecretResult& answer) {
        if (round != m_readRound)
            return;
        if (answer.ok) {
            change(older, std::nullopt, {});
        } else {
            m_known = true; // the next save tries again: the clean key does not hold it yet
            m_knownUser = older;
            m_knownPassword.clear();
        }
        finishReading(key, true, password);
    });
}

void PasswordKeeper::finishReading(const QString& key, bool read, const QString& password, ReadFailure failure)
{
    m_reading = false;
    m_readWait->setMode(0);
    if (read) {
        if (!m_known) {
            m_known = true;
            m_knownUser = key;
            m_knownPassword = password;
        }
        if (m_unreadUser == key)
            m_unreadUser.clear();
    } else {
        // With no store there is no stored password either: said as the first save would say it, once a run.
        m_noStoreNoteGiven = m_noStoreNoteGiven || failure == ReadFailure::NoStore;
        m_unreadNote = failure == ReadFailure::NoStore      ? NoStoreNote
                       : failure == ReadFailure::Unanswered ? PasswordUnansweredNote
                                                            : PasswordUnreadNote;
        m_tellUnread = true;
        addNote(m_unreadNote);
    }
    emit readFinished(read ? password : QString());
}

void PasswordKeeper::tellPasswordUnread()
{
    // Said once at start, beside the status field's note: an empty password field is otherwise taken for
    // the stored one, and every bid then fails to sign in.
    if (std::exchange(m_tellUnread, false))
        platform::messages().showMessage(m_unreadNote);
}

void PasswordKeeper::store(const QString& login, const QString& password)
{
    const QString key = keyOf(login);
    if (key.isEmpty())
        return;
    if (m_known && m_knownUser == key && m_knownPassword == password) {
        forgetLastOutcome();
        return;
    }
    // Still the empty password of a failed read, not one the user cleared: the stored one must survive.
    if (key == m_unreadUser && password.isEmpty()) {
        forgetLastOutcome();
        return;
    }
    // An emptied password must not come back from the store at the next start.
    const std::optional<QString> kept = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    forgetLastOutcome();
    if (kept) {
        ++m_passwordWrites;
    } else {
        ++m_passwordDeletes;
        m_deleteUnansweredTold = false;
        m_deleteWait->setMode(1);
    }
    change(key, kept, [this, key, password, written = kept.has_value()](const SecretResult& answer) {
        const bool stored = answer.ok;
        // Too late an answer is no refusal: what the store did with the request is unknown.
        const bool refused = !stored && !answer.timedOut;
        if (written) {
            --m_passwordWrites;
            m_unsaved = refused;
            m_unanswered = answer.timedOut;
            m_declined = answer.declined;
        } else {
            --m_passwordDeletes;
            if (m_passwordDeletes == 0)
                m_deleteWait->setMode(0);
            // Where no store has run at all this session, none holds a password of ours to delete. One that ran
            // and is gone now keeps what it held.
            m_undeleted = refused && (!answer.noStore || m_storeHeard);
            m_deleteUnanswered = answer.timedOut;
            // A quit says it in its own way, once the store has answered.
            if (m_undeleted && !m_waiting)
                addNote(UndeletedNote);
            else if (answer.timedOut && !m_waiting && !std::exchange(m_deleteUnansweredTold, true))
                addNote(DeleteUnansweredNote);
        }
        if (stored) {
            if (m_known && m_knownUser != key)
                change(m_knownUser, std::nullopt, {}); // the old user ID's password is no longer ours
            m_known = true;
            m_knownUser = key;
            m_knownPassword = password;
            if (key == m_unreadUser)
                m_unreadUser.clear();
            return;
        }
        if (!written)
            return;
        if (answer.noStore) {
            // No store stays none for the run: said once, by the start's read or else by the first save.
            if (!std::exchange(m_noStoreNoteGiven, true))
                addNote(NoStoreNote);
        } else if (!m_waiting) {
            // A store that is there may take the next save: each failure is said. A quit says it in its own way.
            addNote(answer.declined ? DeclinedNote : answer.timedOut ? UnansweredNote : UnsavedNote);
        }
    });
}

void PasswordKeeper::change(const QString& user, const std::optional<QString>& password,
                            std::function<void(const SecretResult& answer)> then)
{
    ++m_changes;
    auto done = [this, then = std::move(then)](const SecretResult& result) {
        heardFrom(result);
        if (then)
            then(result); // may start the next change before this one counts as done
        --m_changes;
        changeAnswered();
    };
    if (password)
        platform::secrets().writePassword(user, *password, this, std::move(done));
    else
        platform::secrets().deletePassword(user, this, std::move(done));
}

void PasswordKeeper::changeAnswered()
{
    if (m_changes > 0 || !std::exchange(m_waiting, false))
        return;
    m_quitWait->setMode(0);
    emit settled();
}

void PasswordKeeper::waitUntilSettled(bool askWhenLong)
{
    if (m_waiting)
        return;
    m_askWhenLong = askWhenLong;
    if (m_changes == 0) {
        emit settled();
        return;
    }
    m_waiting = true;
    m_quitWait->setMode(1);
}

void PasswordKeeper::waitRanOut()
{
    if (!m_waiting)
        return;
    if (m_askWhenLong) {
        emit notAnsweredYet();
        return;
    }
    stopWaiting();
}

void PasswordKeeper::waitLonger()
{
    if (m_waiting)
        m_quitWait->setMode(1);
}

void PasswordKeeper::stopWaiting()
{
    if (!std::exchange(m_waiting, false))
        return;
    m_quitWait->setMode(0);
    // No answer is no proof either way: a request already sent may still be carried out, or not.
    if (m_passwordWrites > 0)
        m_unanswered = true;
    if (m_passwordDeletes > 0)
        m_deleteUnanswered = true;
    emit settled();
}

void PasswordKeeper::tellUnsavedAtQuit()
{
    if (m_unsaved)
        platform::messages().showMessage(m_declined ? DeclinedAtQuit : UnsavedAtQuit);
    else if (m_unanswered)
        platform::messages().showMessage(UnansweredAtQuit);
    if (m_undeleted)
        platform::messages().showMessage(UndeletedNote);
    else if (m_deleteUnanswered)
        platform::messages().showMessage(DeleteUnansweredNote);
}

void PasswordKeeper::forgetLastOutcome()
{
    m_unsaved = false;
    m_unanswered = false;
    m_undeleted = false;
    m_deleteUnanswered = false;
    m_declined = false;
}

void PasswordKeeper::heardFrom(const SecretResult& answer)
{
    m_storeHeard = m_storeHeard || !answer.noStore;
}

void PasswordKeeper::addNote(const QString& sentence)
{
    if (!m_note.isEmpty())
        m_note += QLatin1Char('\r');
    m_note += sentence;
    emit noteAdded();
}
