import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// Below a room's module page while some of its entries stay encrypted on this device: with the
// key backup locked here it leads to the recovery code, else it says the data are on their way.
Pane {
    id: banner

    required property string roomId

    objectName: "lockedEntriesBanner"
    visible: entries.count > 0
    height: visible ? implicitHeight : 0
    padding: Theme.spacingMedium

    LockedEntriesState {
        id: entries
        roomId: banner.roomId
    }

    background: Rectangle {
        color: Theme.warning
        opacity: Theme.tintOpacity
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        MaterialIcon {
            visible: entries.backupLocked
            codePoint: 0xE897
            color: Theme.warning
            font.pixelSize: Theme.iconMedium
        }
        BusyIndicator {
            visible: !entries.backupLocked
            running: visible
            Layout.preferredWidth: Theme.iconMedium
            Layout.preferredHeight: Theme.iconMedium
        }
        Label {
            objectName: "lockedEntriesText"
            Layout.fillWidth: true
            text: entries.backupLocked
                  ? I18n.t("Diese Einträge bleiben zu, bis du deinen Wiederherstellungs-Code eingibst.")
                  : I18n.t("Warte auf Datenfreigabe – einige Einträge sind auf diesem Gerät noch verschlüsselt.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        Button {
            objectName: "lockedEntriesEnter"
            visible: entries.backupLocked
            flat: true
            text: I18n.t("Eingeben")
            onClicked: Navigation.push("/security/key-backup")
        }
    }
}
