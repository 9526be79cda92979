#pragma once
// The box of a quit from the window while the secret store has not answered the save: the store may be
// showing its own prompt (unlock the keyring, or create one), which takes longer than the quit's wait.
// The box stays in front of that prompt and lets the user wait longer or quit without waiting; either
// way it promises nothing of what the store does with the request already sent.
#include <QPointer>
#include <functional>

class QMessageBox;

// Shows the box, not modal (the store's answer must still arrive while it is up), and calls `chosen`
// with whether the user chose to wait longer. The box deletes itself once closed.
QPointer<QMessageBox> showStoreWaitBox(std::function<void(bool waitLonger)> chosen);

inline constexpr const char* StoreWaitBoxName = "storeWaitBox";
