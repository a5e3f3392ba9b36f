import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// First in a chat's body while the key backup exists but is not open here: older messages stay
// locked until the recovery code is typed; a tap leads to the key backup screen.
ItemDelegate {
    id: banner

    objectName: "olderMessagesLockedBanner"
    visible: KeyBackupStatus.lockedOnDevice
    height: visible ? implicitHeight : 0
    padding: Theme.spacingMedium
    onClicked: Navigation.push("/security/key-backup")

    background: Rectangle {
        color: Theme.warning
        opacity: Theme.tintOpacity
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        MaterialIcon {
            codePoint: 0xE897
            color: Theme.warning
            font.pixelSize: Theme.iconMedium
        }
        Label {
            objectName: "olderMessagesLockedText"
            Layout.fillWidth: true
            text: I18n.t("Ältere Nachrichten bleiben zu, bis du deinen Wiederherstellungs-Code eingibst.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        Label {
            text: I18n.t("Eingeben")
            textFormat: Text.PlainText
            color: Theme.primary
            font.weight: Font.Bold
        }
        MaterialIcon {
            codePoint: 0xE5CC
            color: Theme.primary
            font.pixelSize: Theme.iconMedium
        }
    }
}
