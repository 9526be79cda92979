#pragma once
// The entry window as a test finds it among the application's widgets, and the item fetch it owns.
#include <QCoreApplication>
#include <QEvent>

#include "core/entry/ItemFetch.h"
#include "support/Found.h"
#include "support/RequestOpen.h"
#include "support/ui/OpenWindows.h"
#include "ui/entrywindow/SnipeWindow.h"

namespace testsupport {

// The open entry window (shown or hidden), else nullptr. A closed window is only deleted later, from the
// event loop; that deletion is let happen first, so that a closed window is not taken for an open one.
inline SnipeWindow* openEntryWindow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return openWindow<SnipeWindow>();
}

// The item page fetch of `window` (its client is "shttpUpdateBidUSA").
inline entry::ItemFetch& itemFetchOf(const SnipeWindow& window)
{
    return *found(window.findChild<entry::ItemFetch*>(), "item fetch in the entry window");
}

// Whether the item fetch of `window` has a request on the wire.
inline bool itemFetchOpen(const SnipeWindow& window)
{
    return requestOpen(itemFetchOf(window).findChild<HttpClient*>(QStringLiteral("shttpUpdateBidUSA")));
}

} // namespace testsupport
