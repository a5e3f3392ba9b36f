#pragma once

#include <QString>

#include <optional>

namespace diz::chat {

// The largest file that is not an image the attachment sheet takes: 15 MiB.
inline constexpr qint64 kMaxAttachmentBytes = 15LL * 1024 * 1024;
// The attachment size as the refusal names it, in MB.
inline constexpr int kMaxAttachmentMegabytes = 15;

// The recording row's elapsed time: minutes and seconds, each at least two digits.
QString recordedTimeText(qint64 recordedMs);
// A picked file that is not an image and above the limit is refused; images pass at any size
// (they are scaled before sending), and a file without a known type counts as not an image.
bool isAttachmentTooLarge(const QString& mimeType, qint64 size);
// An edit that makes the text exactly one character longer and adds a line break: the Enter of
// an input method, which sends when Enter sends. A paste grows by more and keeps its breaks.
bool isEnterEdit(const QString& before, const QString& after);
// The upload's percentage as the progress row shows it; "" while the progress is unknown.
QString uploadPercentText(std::optional<double> progress);

}  // namespace diz::chat
