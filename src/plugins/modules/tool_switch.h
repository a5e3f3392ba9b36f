#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace diz::plugins {

// What a switch of a core tool ended with: its failure, none when it worked.
struct ToolSwitchResult {
  std::exception_ptr failure;
};

// Switches the core tool `toolId` on (`on`) or off in `roomId` and answers its failure, so a
// screen can show it once it knows it is still there. A screen that went while the switch ran
// (`ObjectGone`) passes through.
QCoro::Task<ToolSwitchResult> switchRoomTool(QString roomId, QString toolId, bool on);

}  // namespace diz::plugins
