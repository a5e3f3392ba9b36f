import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// The hint that a newer installer is offered; takes no space while there is none to show.
Pane {
    id: banner

    required property UpdateChecker checker

    visible: checker.showHint
    height: visible ? implicitHeight : 0
    Material.elevation: 0
    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.primaryTint
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        RowLayout {
            spacing: Theme.spacingSmall

            MaterialIcon {
                // system_update
                codePoint: 0xE62A
                font.pixelSize: Theme.iconSmall
                color: Theme.primary
            }
            Label {
                objectName: "updateTitle"
                Layout.fillWidth: true
                text: I18n.t("Neue Fassung {version} verfügbar", {
                        "version": banner.checker.version
                    })
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }
        Label {
            objectName: "updateText"
            Layout.fillWidth: true
            // A note of the manifest is shown as it is written there.
            text: banner.checker.note !== "" ? banner.checker.note : I18n.t("Lade die neue Fassung herunter und starte den Installer. Deine Daten bleiben erhalten.")
            textFormat: Text.PlainText
            font.pointSize: Theme.textNotePoints
            wrapMode: Text.Wrap
        }
        RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "updateLater"
                flat: true
                text: I18n.t("Später")
                onClicked: banner.checker.dismiss()
            }
            Button {
                objectName: "updateDownload"
                flat: true
                text: I18n.t("Herunterladen")
                onClicked: banner.checker.download()
            }
        }
    }
}
