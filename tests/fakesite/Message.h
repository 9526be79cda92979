#pragma once
// The wire side of the local site: reading a request off the bytes received and the reply's head.
#include "fakesite/FakeSite.h"

#include <optional>

namespace fakesite {

// The request once its header block and its Content-length bytes of body have arrived; none before.
// Without a Content-length the request ends at the empty line. `site` and `tls` are left for the caller.
std::optional<Request> parseRequest(const QByteArray& received);
// The status line, the headers and the empty line, each ended by the reply's lineEnd.
QByteArray headBytes(const Reply& reply);
// What an unmatched request gets.
Reply notFoundReply();

} // namespace fakesite
