#include "timeline_hub.h"

#include "spiegel_object.h"

namespace diz::native {

struct TimelineHub::Impl {};

TimelineHub::TimelineHub(SpiegelObject&) : m_impl(std::make_unique<Impl>()) {}
TimelineHub::~TimelineHub() = default;
void TimelineHub::storeSyncTimeline(const std::string&, const Json&) {}
void TimelineHub::cycleCommitted(const std::vector<std::string>&) {}
Opt<EventRecord> TimelineHub::latestEvent(const std::string&) { return std::nullopt; }

}  // namespace diz::native
