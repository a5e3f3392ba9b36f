pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces
import Vynora.SpaceSettings

// "Datenverschlüsselung": whether the space's module data is sealed by the vault, and for an
// editor the one way to switch it on, after a question. German only.
Rectangle {
    id: card

    property alias spaceId: encryption.spaceId
    readonly property SpaceEncryptionController controller: encryption
    readonly property var texts: encryption.texts

    objectName: "spaceEncryptionCard"
    color: Theme.cardBackground
    radius: Theme.storageCardRadius
    implicitHeight: column.implicitHeight + 2 * Theme.spacingLarge

    SpaceEncryptionController {
        id: encryption
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium

            MaterialIcon {
                // lock / lock_open
                codePoint: encryption.vaultOn ? 0xE897 : 0xE898
                color: encryption.vaultOn ? Theme.success : Theme.textMuted
                font.pixelSize: Theme.iconMedium
            }
            Label {
                Layout.fillWidth: true
                text: card.texts.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textHeading
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Label {
                objectName: "spaceEncryptionStatus"
                text: encryption.vaultOn ? card.texts.active : card.texts.inactive
                textFormat: Text.PlainText
                color: encryption.vaultOn ? Theme.success : Theme.textMuted
                font.pixelSize: Theme.textSmall
            }
        }
        Label {
            objectName: "spaceEncryptionDescription"
            Layout.fillWidth: true
            text: encryption.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            objectName: "spaceEncryptionProgress"
            Layout.fillWidth: true
            visible: encryption.progress.length > 0
            spacing: Theme.spacingMedium

            BusyIndicator {
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
                running: encryption.progress.length > 0
            }
            Label {
                Layout.fillWidth: true
                text: encryption.progress
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSmall
            }
        }
        Button {
            objectName: "spaceEncryptionActivate"
            Layout.fillWidth: true
            visible: encryption.progress.length === 0 && !encryption.vaultOn
            enabled: !encryption.busy
            flat: true
            text: card.texts.activate
            icon.width: Theme.iconSmall
            onClicked: question.open()
        }
    }

    ConfirmDialog {
        id: question
        objectName: "spaceEncryptionQuestion"
        title: card.texts.dialogTitle
        question: card.texts.dialogText
        confirmLabel: card.texts.confirm
        cancelLabel: card.texts.cancel
        onConfirmed: encryption.activate()
    }
}
