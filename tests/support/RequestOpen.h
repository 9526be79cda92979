#pragma once
// Whether an HTTP client has a request on the wire: its socket is its child from the request's start
// until the request ends, is closed or is replaced.
#include "platform/HttpClient.h"

#include "support/Found.h"
#include <QAbstractSocket>

inline bool requestOpen(const HttpClient& client)
{
    return client.findChild<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

inline bool requestOpen(const HttpClient* client)
{
    return requestOpen(*testsupport::found(client, "client"));
}
