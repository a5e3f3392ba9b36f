#pragma once

// The starter kit's wizard ("Starter-Kit"): the template's sections and channels in the current
// language, and the run. The wizard's own texts are German in every language.

#include "spaces/kits/kit_run_state.h"

#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

namespace diz::kits {

// The base is named in full: the QML type registration resolves it only so.
class StarterKitRunState : public diz::kits::KitRunState {
  Q_OBJECT
  QML_ELEMENT
  // {"name", "channels"} per section of the template, in its order.
  Q_PROPERTY(QVariantList templateSections READ templateSections CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The catalog entry's icon (a Material code point).
  Q_PROPERTY(int headerIcon READ headerIcon CONSTANT)

 public:
  explicit StarterKitRunState(QObject* parent = nullptr);

  QVariantList templateSections() const;
  QVariantMap texts() const;
  int headerIcon() const;

 protected:
  RunBody body() const override;
};

}  // namespace diz::kits
