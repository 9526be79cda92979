#pragma once
// The bid conversation's stage clients, found by their given names (stage1socket, stage15socket,
// Stage2Socket, Stage3Socket, Stage4Socket): tests watch and bound them; the program never reaches them.
#include "core/bidding/BidConversation.h"
#include "platform/HttpClient.h"
#include "support/Found.h"

inline HttpClient* stageClient(const bidding::BidConversation& conversation, const char* name)
{
    return testsupport::found(conversation.findChild<HttpClient*>(QLatin1String(name), Qt::FindDirectChildrenOnly),
                              name);
}
