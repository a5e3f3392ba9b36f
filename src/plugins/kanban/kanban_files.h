#pragma once

// A card's attachment opens the way of every record's attachment: the framework's
// plugins/framework/share/attachment_files.h.

#include "plugins/framework/share/attachment_files.h"

namespace diz::kanban {

using plugins::attachmentCopyName;
using plugins::attachmentMediaOf;
using plugins::downloadAttachmentFile;
using plugins::openAttachmentFile;
using plugins::openBoardAttachment;

}  // namespace diz::kanban
