#pragma once
// The site password in the desktop's secret store, filed under the user ID: read at start (moved from
// where older versions kept it), stored on every save, deleted when emptied or when the user ID
// changes, and waited for at quit. What the user must know about it comes out as notes for the status
// field and, once, as message boxes.
//
// Every change is an asynchronous job of platform::secrets(); nothing here waits inside a call.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class ModeTimer;
struct SecretResult;

class PasswordKeeper final : public QObject
{
    Q_OBJECT
public:
    // Why the start's read gave no password: the store failed, did not answer in time, or there is none.
    enum class ReadFailure { Failed, Unanswered, NoStore };

    explicit PasswordKeeper(QObject* parent = nullptr);

    // The key of a user ID's password: the ID as the settings file holds it, so that the next start
    // finds the password under the ID it reads back.
    static QString keyOf(const QString& login);

    // The start: `login` and `filePassword` as the settings file gave them. A password in the file (an
    // older version kept it there) is not asked of the store: the next store() moves it there. Returns
    // whether a read has started; readFinished() follows it, at the latest when the "ReadWait" timer
    // (10 s) runs out on a store that hangs: that read counts as failed.
    bool startReading(const QString& login, const QString& filePassword);
    bool isReading() const { return m_reading; }
    // Said once, as a message box, when the start could not read the password (the notes say it too).
    void tellPasswordUnread();

    // The save: files `password` under `login`'s key, or deletes it there when empty; a password that
    // moved to another user ID is deleted under the old one once the new one holds it. The same secret
    // is not written twice, and after a failed read an empty password does not overwrite the stored one.
    void store(const QString& login, const QString& password);

    // What the status field has to say about the store, then nothing until there is more.
    QString takeNote() { return std::exchange(m_note, QString()); }

    // Quitting: settled() comes once every change has answered, or when the "QuitWait" timer (10 s) runs
    // out on a store that hangs. With nothing outstanding it comes before this returns. With `askWhenLong`
    // (someone is at the screen) the wait does not end when the timer runs out: notAnsweredYet() comes
    // instead, and the caller chooses waitLonger() or stopWaiting(). A store that asks the user to unlock
    // or create a keyring can take longer than the timer, and then keeps the password after all.
    void waitUntilSettled(bool askWhenLong = false);
    // Another period of "QuitWait", after notAnsweredYet().
    void waitLonger();
    // Ends the wait now, as a wait that ran out on a store that hangs does. The requests still unanswered
    // may yet be carried out by the store, or not: what is said of them says only that.
    void stopWaiting();
    // The password the last save emptied may still be in the store: the store refused to delete it, or had
    // not answered in time. The next start would then read it back and bid with it.
    bool passwordUndeleted() const { return m_undeleted || m_deleteUnanswered; }
    // Says so (a message box, or what the caller has made of message boxes) when the password is unsaved
    // or undeleted, or when the store did not answer in time whether it is.
    void tellUnsavedAtQuit();

signals:
    // The start's read has answered: the stored password, empty when there is none or the read failed.
    void readFinished(const QString& password);
    void noteAdded();
    void settled();
    // The quit's wait has run out with the store still silent (only when asked for by waitUntilSettled).
    void notAnsweredYet();

private:
    void readOlderKeys(const QString& key, QStringList older, int round);
    void moveOlderPassword(const QString& key, const QString& older, const QString& password, int round);
    void finishReading(const QString& key, bool read, const QString& password,
                       ReadFailure failure = ReadFailure::Failed);
    void forgetLastOutcome();
    // Writes `password` under `user`, or deletes the entry when there is none; `then` gets whether the
    // store did it. A quit waits for these.
    void change(const QString& user, const std::optional<QString>& password,
                std::function<void(const SecretResult& answer)> then);
    void changeAnswered();
    void waitRanOut();
    void addNote(const QString& sentence);
    // Notes that a store runs, unless `answer` says that none does.
    void heardFrom(const SecretResult& answer);

    ModeTimer* m_quitWait = nullptr;
    ModeTimer* m_readWait = nullptr;   // "ReadWait": the bound of the start's read
    ModeTimer* m_deleteWait = nullptr; // "DeleteWait": how long a delete goes unanswered before it is told
    // What the store holds for us as far as this run knows, to skip rewriting the same secret.
    bool m_known = false;
    QString m_knownUser;
    QString m_knownPassword;
    // The user ID whose password the start could not read: what the store holds for it is unknown, so it
    // is left alone until the user types a password for it.
    QString m_unreadUser;
    bool m_tellUnread = false;
    QString m_unreadNote;
    bool m_noStoreNoteGiven = false;
    bool m_storeHeard = false; // a store has answered this run (even with a failure): it was there
    bool m_declined = false; // the last save's write failed: the store's prompt was cancelled or not shown
    QString m_note;
    // Answers to a read given up (it ran out of time, or another start began) are not ours any more.
    int m_readRound = 0;
    bool m_reading = false;
    int m_changes = 0;
    int m_passwordWrites = 0;  // writes of a typed password still to answer
    int m_passwordDeletes = 0; // deletes of an emptied password still to answer
    bool m_unsaved = false;    // the store refused the last save's password
    bool m_unanswered = false; // the store did not answer the last save's write in time
    bool m_undeleted = false;  // the store refused to delete the emptied password
    bool m_deleteUnanswered = false;
    bool m_deleteUnansweredTold = false; // the status field has said it of the delete under way
    bool m_waiting = false;
    bool m_askWhenLong = false;
};
