#pragma once

// Whether this device can keep a key under the device owner's check: on the desktop that check
// is the account's password (DeviceAuth), which the home server must be able to verify for the
// signed-in account. Asked once per account and run, then remembered.

#include <QCoroTask>

#include <functional>

namespace diz::rooms {

// The start fills it with DeviceAuth::canAuthenticate; empty: no device can.
void setProtectedKeyCheck(std::function<QCoro::Task<bool>()> check);
QCoro::Task<bool> isProtectedKeyAvailable();
// Sign-out: the next account is asked again.
void forgetProtectedKeyAnswer();

}  // namespace diz::rooms
