// One sync cycle of a mirror (operation 24): GET /sync as a long poll without the database
// lock, then the whole answer applied in one transaction, the summaries built and the
// transaction committed before the result is answered.
#pragma once

#include "mirror/sync_tuning.h"
#include "runtime/native_types.h"

#include <mutex>
#include <string>

namespace diz::native {

class AbortSwitch;
class MirrorObject;

class SyncEngine {
 public:
  SyncEngine(MirrorObject& owner, AbortSwitch& abort);

  // since none or empty: the store's token is used and the whole room list answered.
  // NativeError on every failure; a stopped cycle fails with the AbortSwitch's text.
  SyncResult run(const Opt<Text>& since, I32 pollSeconds);

  // The filter every cycle sends (inline JSON). Members load lazily: the state carries only the
  // member events of the timeline's senders, the summary the heroes and counts; the whole list
  // comes from operation 57 when a caller asks for it.
  static const char* filterJson();
  static constexpr int kMaxPollSeconds = 120;

  // Takes effect from the next cycle on.
  void setTuning(const SyncTuning& tuning);

  // The presence every later cycle sends as set_presence ("online", "unavailable" or
  // "offline"); until it is set the cycles send none. A server reads a sync without it as
  // "online", so an account that hides its status has to say so on every poll.
  // NativeError for any other value. Does not wait for a running cycle.
  void setPresence(const std::string& presence);

 private:
  MirrorObject& m_owner;
  AbortSwitch& m_abort;
  std::mutex m_cycle;  // one cycle per mirror at a time; guards m_tuning and m_checkpointOwed
  SyncTuning m_tuning;
  // A first sync left its pages in the write-ahead log: the next cycle copies them into the file
  // while its request waits for the server, and lets commits do it again from then on.
  bool m_checkpointOwed = false;
  std::mutex m_presenceLock;  // guards m_presence; a cycle holds m_cycle through its long poll
  std::string m_presence;
};

}  // namespace diz::native
