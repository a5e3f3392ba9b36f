pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The storage card of a space and, when asked, of the own account: asked for when it opens, a
// small progress circle meanwhile, "Speicherinfo nicht verfügbar." with "Erneut" on a failure.
ColumnLayout {
    id: view

    property alias spaceId: usage.spaceId
    property alias showOwn: usage.showOwn
    readonly property StorageUsageController controller: usage
    readonly property var texts: usage.texts

    spacing: Theme.spacingLarge
    Component.onCompleted: usage.reload()

    StorageUsageController {
        id: usage
    }

    BusyIndicator {
        objectName: "storageLoading"
        Layout.margins: Theme.spacingLarge
        Layout.preferredWidth: Theme.storageProgress
        Layout.preferredHeight: Theme.storageProgress
        visible: usage.loading
        running: usage.loading
    }
    RowLayout {
        objectName: "storageUnavailable"
        Layout.fillWidth: true
        visible: usage.unavailable
        spacing: Theme.spacingMedium

        Label {
            Layout.fillWidth: true
            text: view.texts.unavailable
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "storageRetry"
            text: view.texts.retry
            flat: true
            onClicked: usage.reload()
        }
    }
    Repeater {
        model: usage.cards

        delegate: Rectangle {
            id: card

            required property var modelData

            objectName: "storageCard"
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 2 * Theme.spacingLarge
            radius: Theme.storageCardRadius
            color: Theme.cardBackground

            ColumnLayout {
                id: cardColumn
                anchors.fill: parent
                anchors.margins: Theme.spacingLarge
                spacing: Theme.spacingMedium

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    MaterialIcon {
                        // storage
                        codePoint: 0xE1DB
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.Bold
                    }
                    Label {
                        objectName: "storageSizes"
                        text: card.modelData.sizes
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.pixelSize: Theme.textSmall
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: Theme.storageBarHeight
                    radius: Theme.storageBarRadius
                    color: Theme.divider

                    Rectangle {
                        objectName: "storageBar"
                        width: parent.width * card.modelData.fraction
                        height: parent.height
                        radius: Theme.storageBarRadius
                        color: card.modelData.almostFull ? Theme.warning : Theme.primary
                    }
                }
                Label {
                    objectName: "storageFooter"
                    Layout.fillWidth: true
                    text: card.modelData.footer
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: card.modelData.almostFull ? Theme.warning : Theme.textMuted
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
