import QtQuick
import QtQuick.Layouts
import Vynora.Shared

// One card of a kit's start page.
Rectangle {
    id: card

    default property alias content: inner.data

    Layout.fillWidth: true
    implicitHeight: inner.implicitHeight + 2 * Theme.spacingLarge
    radius: Theme.radiusLarge
    color: Theme.cardBackground

    ColumnLayout {
        id: inner
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall
    }
}
