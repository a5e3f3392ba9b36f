#pragma once

#include "chat/view/messages/attachment_opening.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::chatview {

// The attachment of one bubble, opened with the system: `opening` holds while it is fetched and
// handed over, and a second open meanwhile does nothing. Problems go to the snack bar.
class AttachmentOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  // The name of a file that could run while the question whether to open it is shown.
  Q_PROPERTY(QString runnableName READ runnableName NOTIFY runnableQuestionChanged)

 public:
  explicit AttachmentOpener(QObject* parent = nullptr);
  ~AttachmentOpener() override;

  bool opening() const { return m_opening; }

  // The media source is the message content's JSON; the name the file's, else "datei".
  Q_INVOKABLE void open(const QString& source, const QString& fileName);
  QString runnableName() const { return m_runnableName; }
  // The warning's answer: true opens the file.
  Q_INVOKABLE void answerRunnable(bool open);

  // Tests open through their own download, folder and opener; unset: the installed account's
  // media service, the temporary folder's copies and the desktop.
  void setOpening(AttachmentOpening opening) { m_custom = std::move(opening); }

 signals:
  void openingChanged();
  // The German text of a problem, once it was shown; empty when the file opened.
  void finished(const QString& problem);
  void runnableQuestionChanged();

 private:
  QCoro::Task<void> run(QString source, QString fileName);
  AttachmentOpening openingToUse();
  void setOpeningFlag(bool opening);

  QCoro::Task<bool> askRunnable(QString name);

  bool m_opening = false;
  QString m_runnableName;
  ui::PendingAnswer m_runnableAnswer;
  std::optional<AttachmentOpening> m_custom;
};

}  // namespace diz::chatview
