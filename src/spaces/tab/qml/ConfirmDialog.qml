import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// A question with "cancel" and one confirming button (optionally in the error colour).
Dialog {
    id: dialog

    property string question
    property string confirmLabel
    property string cancelLabel
    property bool danger: false

    signal confirmed

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        anchors.fill: parent

        Label {
            objectName: "confirmQuestion"
            Layout.fillWidth: true
            text: dialog.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmCancel"
            text: dialog.cancelLabel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "confirmAccept"
            text: dialog.confirmLabel
            flat: true
            palette.buttonText: dialog.danger ? Theme.error : Theme.primary
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}
