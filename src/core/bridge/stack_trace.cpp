#include "bridge/stack_trace.h"

#include <QStringList>

#include <cstdlib>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <execinfo.h>
#define DIZ_HAVE_BACKTRACE 1
#endif

namespace diz {

QString captureStackTrace(int skipFrames) {
#ifdef DIZ_HAVE_BACKTRACE
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  if (!symbols) return {};
  QStringList lines;
  for (int i = skipFrames; i < count; ++i) {
    lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(QString::fromLocal8Bit(symbols[i]));
  }
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
#else
  Q_UNUSED(skipFrames);
  return {};
#endif
}

}  // namespace diz
