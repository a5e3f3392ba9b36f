import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// In front of a screen body whose data lie behind a protected section's key ring: the body while
// the ring is open here, else a locked view that says why and asks the device owner to open it.
// The host hands in its room id and the body as a component, which is made only while open.
Item {
    id: gate

    required property string roomId
    property Component body

    objectName: "vaultGate"

    VaultGateState {
        id: gateState
        roomId: gate.roomId
    }

    Loader {
        objectName: "vaultGateBody"
        anchors.fill: parent
        active: gateState.open
        sourceComponent: gate.body
    }

    // Above the body: sees every press on it without taking it, so the ring stays open while
    // the user works.
    Item {
        anchors.fill: parent
        visible: gateState.open

        PointHandler {
            onActiveChanged: {
                if (active)
                    gateState.touch();
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !gateState.open
        color: Theme.background
    }

    ColumnLayout {
        objectName: "vaultGateLocked"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 420)
        visible: !gateState.open
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            codePoint: 0xE897
            color: Theme.textSecondary
            font.pixelSize: Theme.iconLarge
        }
        Label {
            objectName: "vaultGateTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: gateState.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
        }
        Label {
            objectName: "vaultGateText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: gateState.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "vaultGateOpenBackup"
            Layout.alignment: Qt.AlignHCenter
            visible: gateState.backupLocked
            flat: true
            text: gateState.backupLabel
            onClicked: Navigation.push("/security/key-backup")
        }
        Button {
            objectName: "vaultGateUnlock"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            enabled: !gateState.busy
            text: gateState.unlockLabel
            onClicked: gateState.unlock()
        }
    }
}
