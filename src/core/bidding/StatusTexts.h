#pragma once
// The status texts the bid conversation writes as it goes; the scrapers, the confirm-bid stops and
// the reply classifier give their own texts with their results.
#include <QLatin1String>

namespace bidding::texts {

inline constexpr QLatin1String Stage1Connected("Stage 1 Processing initial request");
inline constexpr QLatin1String Stage1Error("Error - Stage 1");
inline constexpr QLatin1String Stage15Connected("Stage 1.5 - Gathering additional info");
// Stage 1.5 shares its error text with stage 2; a refused sign-in address ends with it too.
inline constexpr QLatin1String Stage15Error("Error - Stage 2");
inline constexpr QLatin1String Stage2Connected("Stage 2 - Signing in with bid amount");
inline constexpr QLatin1String Stage2Error("Error - Stage 2");
inline constexpr QLatin1String Stage3Connected("Stage 3 - Forwarding bid information");
inline constexpr QLatin1String Stage3Error("Error - Stage 3");
inline constexpr QLatin1String Stage3Holding("Stage 3 - TurboBid Holding");
inline constexpr QLatin1String Stage4Connected("Stage 4 - Confirming bid");
// One text for every site.
inline constexpr QLatin1String Stage4Error("Error - Stage 4 USA");

} // namespace bidding::texts
