#pragma once
// The texts the price sync, the post-bid status and the login check write into the status fields.
#include <QLatin1String>

namespace statussync::texts {

// Price sync (editfieldreceive). The progress text is followed by the item number without a blank.
inline constexpr QLatin1String UpdatingItem("Updating Item:");
inline constexpr QLatin1String SyncError("Error Syncing Price - Please check settings");
// Appended after a carriage return.
inline constexpr QLatin1String ItemUpdated("Item updated successfully");

// Post-bid status (editfieldreceive). The progress line is appended after a line feed, the item number
// following without a blank.
inline constexpr QLatin1String UpdatingStatus("Updating Status of Item:");
inline constexpr QLatin1String PostBidError("Error Updating Bid - Please check settings");
inline constexpr QLatin1String HighBidder(" High Bidder is :");
inline constexpr QLatin1String CurrentBidPrice(" Current Bid Price is :");

// Login check (loginStatus).
inline constexpr QLatin1String VerifyingLogin("Verifying login information");
inline constexpr QLatin1String LoginConnectError("Error Connecting - Please check settings");
inline constexpr QLatin1String LoginVerified("Login verified");
inline constexpr QLatin1String PossibleLoginProblem("Possible Problem with User ID or password");
inline constexpr QLatin1String LoginProblem("Problem with User ID or password");
inline constexpr QLatin1String UserIdProblem("Problem with User ID");
inline constexpr QLatin1String PasswordProblem("Problem with password");

} // namespace statussync::texts
