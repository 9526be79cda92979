#pragma once
// The sign-in form the login check must post, as the site expects it: fixed values for every home site,
// then the user ID and the password.
#include <QList>
#include <QPair>
#include <QString>

namespace logintest {

inline QList<QPair<QString, QString>> signInFields(const QString& userId, const QString& password)
{
    return {{"MfcISAPICommand", "SignInWelcome"},
            {"siteid", "0"},
            {"co_partnerId", "2"},
            {"UsingSSL", "0"},
            {"ru", ""},
            {"pp", ""},
            {"pa1", ""},
            {"pa2", ""},
            {"pa3", ""},
            {"i1", "-1"},
            {"pageType", "559"},
            {"userid", userId},
            {"pass", password}};
}

} // namespace logintest
