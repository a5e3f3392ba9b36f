import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Alle zurücksetzen": the question before every count goes back to 0.
Dialog {
    id: dialog

    objectName: "tallyResetDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Alle zurücksetzen")
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        anchors.fill: parent
        Label {
            Layout.fillWidth: true
            text: I18n.t("Alle Zählstände auf 0 zurücksetzen?")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "tallyResetCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.reject()
        }
        Button {
            id: confirmButton
            objectName: "tallyResetConfirm"
            flat: true
            text: I18n.t("Alle zurücksetzen")
            contentItem: Label {
                text: confirmButton.text
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.accept()
        }
    }
}
