#pragma once

#include <QString>

#include <cstdint>

// Values the client always sends for certain arguments of the numbered operations.
namespace diz::bridge::constants {

inline constexpr std::int32_t kSearchUsersLimit = 10;           // nativeSearchUsers
inline constexpr bool kLoadFullStateRefresh = false;            // nativeLoadFullState
inline constexpr std::int32_t kCatchUpFirstTimeoutSeconds = 0;  // nativeCatchUp: first cycle, after a wake-up
inline constexpr std::int32_t kCatchUpTimeoutSeconds = 30;      // nativeCatchUp: otherwise
inline constexpr std::int32_t kRoomSummariesTimeoutMs = 30000;  // nativeRoomSummaries
inline constexpr std::int32_t kWaitTimelineTimeoutMs = 30000;   // nativeWaitTimeline
inline constexpr std::int16_t kLoadOlderDefaultCount = 30;      // nativeLoadOlder

inline QString sendNowEventType() { return QStringLiteral("m.call.invite"); }         // nativeSendEventNow
inline QString vaultSendEventType() { return QStringLiteral("com.diz.vault.send"); }  // nativeSendToDevice
inline QString migrationDeviceName() { return QStringLiteral("Vynora (Native)"); }    // openMirrorForMigrationA/B
// The second of the four leading texts of the session and mirror openings is always empty.
inline QString openingSecondText() { return QString(); }

}  // namespace diz::bridge::constants
