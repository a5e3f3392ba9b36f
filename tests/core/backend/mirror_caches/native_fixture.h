#pragma once

// The real bridge started once per process on the scriptable native double, and what the
// tests of the caches need from it: a mirror handle, a session, reply frames, the arguments a
// call carried.

#include "bridge/native_handle.h"
#include "bridge/records.h"
#include "double_fixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace diz::backend::testing {

bridge::testing::NativeDouble& theDouble();

// A mirror handle from a scripted opening.
bridge::DizSpiegel openMirror();
// The next session takeover answers a session.
void scriptSession();

QByteArray okFrame(const QByteArray& payload = {});
QByteArray errorFrame(const QString& nativeText);
template <class T>
QByteArray okValue(const T& value) {
  return okFrame(bridge::testing::encodeAll(value));
}

// The calls the double received with the given operation id, as indices.
QList<int> callsOf(int functionId);
// The text arguments of call `index` after its leading handle.
QStringList textArgsAfterHandle(int index);

}  // namespace diz::backend::testing
