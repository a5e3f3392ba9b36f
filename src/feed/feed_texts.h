#pragma once

#include <QVariantMap>

namespace diz::feed {

// The feed screens' texts in the current language, by the key QML reads them under.
QVariantMap feedTexts();

}  // namespace diz::feed
