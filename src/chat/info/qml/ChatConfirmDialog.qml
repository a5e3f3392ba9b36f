import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Shared

// A question of the chat info screen with "Abbrechen" and one confirming button; Escape or a
// click beside it answers no, which does nothing.
Dialog {
    id: dialog

    property string text
    property string emphasis
    property string cancelLabel
    property string confirmLabel
    // The confirming button in the error colour.
    property bool destructive
    // The confirming button filled with the accent.
    property bool filled

    signal confirmed

    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusSmall
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingMedium

        Label {
            objectName: "chatConfirmEmphasis"
            Layout.fillWidth: true
            visible: dialog.emphasis.length > 0
            text: dialog.emphasis
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "chatConfirmText"
            Layout.fillWidth: true
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: dialog.emphasis.length > 0 ? Theme.textSecondary : Theme.textPrimary
            font.pixelSize: dialog.emphasis.length > 0 ? Theme.textNote : Theme.textBody
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "chatConfirmCancel"
            text: dialog.cancelLabel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "chatConfirmAccept"
            text: dialog.confirmLabel
            flat: !dialog.filled
            highlighted: dialog.filled
            Material.foreground: dialog.destructive ? Theme.error : (dialog.filled ? Theme.textPrimary : Theme.primary)
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}
