#pragma once
// The main window's bid conversation, for the window's files that reach it through the window.
#include "core/bidding/BidConversation.h"

class MainWindow;

namespace bidding {

BidConversation& conversation(MainWindow& window);

} // namespace bidding
