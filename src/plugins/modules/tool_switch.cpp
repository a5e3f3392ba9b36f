/*
 * Wraps attaching or detaching a room's tool so that an ordinary failure comes back as a value
 * instead of an exception.
 */
#include "plugins/modules/tool_switch.h"

#include "backend/base/lifetime_token.h"
#include "plugins/framework/catalog/plugin_registries.h"

namespace diz::plugins {

QCoro::Task<ToolSwitchResult> switchRoomTool(QString roomId, QString toolId, bool on) {
  try {
    if (on) {
      co_await attachPluginToRoom(roomId, toolId, false);
    } else {
      co_await detachPluginFromRoom(roomId, toolId);
    }
  } catch (const backend::ObjectGone&) {
    // Needs its own handler ahead of the catch-all, which would otherwise return it as a failure.
    throw;
  } catch (...) {
    co_return ToolSwitchResult{std::current_exception()};
  }
  const ToolSwitchResult worked;
  co_return worked;
}

}  // namespace diz::plugins
