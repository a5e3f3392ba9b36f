/*
 * Records each incoming call and answers it with the next frame scripted for its function id. Both
 * serving paths go through take(), which records, picks the script and releases the handle
 * arguments; the synchronous path returns the frame at once, while the asynchronous one gives it
 * to the poster or, during hold, to the held list. One mutex guards scripts, records, held replies
 * and increment counts, whereas the content hash and the free counter are atomics. Scripts must be
 * queued before the call they answer.
 */
#include "double_runtime.h"

#include "double_object.h"
#include "runtime/live_objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace diz::native {

DoubleRuntime::DoubleRuntime()
    : m_contentHash(iface::kContentHash),
      m_poster([this](std::int64_t port, const Frame& frame) { post(port, frame); }) {}

// The poster's thread calls post() on this object, so it has to end before the object is taken
// apart.
DoubleRuntime::~DoubleRuntime() { m_poster.stop(); }

void DoubleRuntime::reset() {
  // Receives the held frames so that they are destroyed after the mutex is released.
  std::vector<Held> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
    m_records.clear();
    dropped.swap(m_held);
    m_increments.clear();
    m_hold = false;
  }
  m_poster.clear();
  m_contentHash.store(iface::kContentHash);
  m_replyFrees.store(0);
}

void DoubleRuntime::script(std::int32_t functionId, const std::uint8_t* frame, std::int32_t length,
                           std::int32_t delayMs) {
  Script s;
  // A null frame or a length of zero or less still queues a script, with an empty reply.
  if (frame && length > 0) s.frame.assign(frame, frame + length);
  s.delayMs = std::max(delayMs, 0);
  std::lock_guard lock(m_mutex);
  m_scripts[functionId].push_back(std::move(s));
}

void DoubleRuntime::setHold(bool on) {
  std::lock_guard lock(m_mutex);
  m_hold = on;
}

std::int32_t DoubleRuntime::heldCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::int32_t>(m_held.size());
}

// Erasing shifts the later entries down: with A, B and C held, calling release(0) twice posts A
// and then B. An index outside the list gives -1 and changes nothing.
std::int32_t DoubleRuntime::release(std::int32_t index) {
  Held held;
  {
    std::lock_guard lock(m_mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= m_held.size()) return -1;
    held = std::move(m_held[static_cast<std::size_t>(index)]);
    m_held.erase(m_held.begin() + index);
  }
  // Through the background thread, like every other asynchronous reply.
  m_poster.schedule(held.port, std::move(held.frame), std::chrono::milliseconds(0));
  return 0;
}

std::int32_t DoubleRuntime::callCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::int32_t>(m_records.size());
}

// Callers must hold m_mutex, also while they use the pointer, because the next recorded call may
// reallocate the vector. The function does not lock itself, since the mutex is not recursive.
const DoubleRuntime::Record* DoubleRuntime::record(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) return nullptr;
  return &m_records[static_cast<std::size_t>(index)];
}

std::int32_t DoubleRuntime::callFunction(std::int32_t index) const {
  std::lock_guard lock(m_mutex);
  const Record* r = record(index);
  return r ? r->functionId : -1;
}

std::int32_t DoubleRuntime::callArguments(std::int32_t index, std::uint8_t* out, std::int32_t cap) const {
  std::lock_guard lock(m_mutex);
  const Record* r = record(index);
  if (!r) return -1;
  // The full length is returned even when less is copied: 10 argument bytes with a cap of 4 copy 4
  // and return 10, so a caller can ask for the size first.
  const auto length = static_cast<std::int32_t>(r->arguments.size());
  if (out && cap > 0 && length > 0) {
    std::memcpy(out, r->arguments.data(), static_cast<std::size_t>(std::min(cap, length)));
  }
  return length;
}

std::int32_t DoubleRuntime::callBufferCapacity(std::int32_t index) const {
  std::lock_guard lock(m_mutex);
  const Record* r = record(index);
  return r ? r->capacity : -1;
}

std::uint64_t DoubleRuntime::newHandle(std::int32_t kind) {
  // The creator's reference goes to the client with the scripted reply.
  const std::uint64_t address = LiveObjects::handleOf(new DoubleObject(kind));
  // Handles are never reused; a fresh count all the same.
  std::lock_guard lock(m_mutex);
  m_increments.erase(address);
  return address;
}

std::int32_t DoubleRuntime::incrementCount(std::uint64_t address) const {
  std::lock_guard lock(m_mutex);
  auto it = m_increments.find(address);
  return it == m_increments.end() ? 0 : it->second;
}

void DoubleRuntime::replyFree(DizReply reply) {
  m_replyFrees.fetch_add(1);
  NativeRuntime::replyFree(reply);
}

// Counts the client's increment, then lets the base class do the real one, so the count only ever
// grows while the object's strong count may fall again.
void DoubleRuntime::incrementStrong(std::uint64_t address) {
  {
    std::lock_guard lock(m_mutex);
    ++m_increments[address];
  }
  NativeRuntime::incrementStrong(address);
}

DoubleRuntime::Script DoubleRuntime::take(const Call& call) {
  const ArgumentBuffer& args = call.arguments;
  Record r;
  r.functionId = call.functionId;
  r.capacity = args.capacity();
  if (args.isValid() && args.length() > 0) r.arguments.assign(args.data(), args.data() + args.length());

  Script s;
  bool scripted = false;
  {
    std::lock_guard lock(m_mutex);
    // Recording and taking the script share one lock, so calls arriving together on different
    // threads are answered in the order they are recorded.
    m_records.push_back(std::move(r));
    auto it = m_scripts.find(call.functionId);
    if (it != m_scripts.end() && !it->second.empty()) {
      s = std::move(it->second.front());
      it->second.pop_front();
      scripted = true;
    }
  }
  if (!scripted) {
    // An unscripted call gets an error frame rather than silence, so the client does not wait
    // forever.
    const Frame missing = Frame::error("double: keine Antwort für Operation " + std::to_string(call.functionId));
    s.frame.assign(missing.data(), missing.data() + missing.size());
  }
  // The reference the client added for each handle argument is the native side's to release.
  if (args.isValid()) {
    // Comes after the arguments were copied into the record, which keeps the raw bytes readable
    // for callArguments().
    dispatcher().releaseArguments(call.functionId, args.data(), static_cast<std::size_t>(args.length()));
  }
  return s;
}

void DoubleRuntime::serveAsync(Call call) {
  Script s = take(call);
  // Only after take(), which still reads the arguments.
  call.arguments.reset();
  Frame frame = Frame::copyOf(s.frame.data(), s.frame.size());
  {
    std::lock_guard lock(m_mutex);
    // Hold is checked when the call arrives. A held reply loses its scripted delay, and switching
    // hold off does not post it; that takes release().
    if (m_hold) {
      m_held.push_back(Held{call.port, std::move(frame)});
      return;
    }
  }
  m_poster.schedule(call.port, std::move(frame), std::chrono::milliseconds(s.delayMs));
}

Frame DoubleRuntime::serveSync(Call call) {
  const Script s = take(call);
  return Frame::copyOf(s.frame.data(), s.frame.size());
}

void DoubleRuntime::stopServing() {
  // Stopped first, so nothing is being posted any more when the held replies are dropped. A later
  // release() finds an empty list.
  m_poster.stop();
  std::vector<Held> dropped;
  std::lock_guard lock(m_mutex);
  dropped.swap(m_held);
}

}  // namespace diz::native
