#pragma once

// Opening a record's attachment in a composed run: the file downloaded through the account's
// media into this run's private folder of opened copies, and the system's opener stood in for by
// noting the file it was handed.

#include "backend/composition/account_graph.h"
#include "backend/services/media_service.h"
#include "chat/view/messages/attachment_opening.h"

#include <QString>
#include <QUrl>

#include <utility>

namespace diz::testing {

class OpenedAttachments {
 public:
  explicit OpenedAttachments(backend::AccountGraph& graph) {
    m_opening.folder = chatview::openAttachmentsDir();
    m_opening.download = [&media = graph.mediaService()](backend::MediaReference reference) {
      return media.download(std::move(reference));
    };
    m_opening.opener = [this](const QUrl& file) {
      m_opened = file.toLocalFile();
      return shared::OpenOutcome::Opened;
    };
  }
  OpenedAttachments(const OpenedAttachments&) = delete;
  OpenedAttachments& operator=(const OpenedAttachments&) = delete;

  // To hand to a screen's controller; it notes into this object, which outlives that use.
  const chatview::AttachmentOpening& opening() const { return m_opening; }
  // The local file the last opening handed to the system; empty before.
  const QString& opened() const { return m_opened; }

 private:
  chatview::AttachmentOpening m_opening;
  QString m_opened;
};

}  // namespace diz::testing
