import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Shared

// The question an account screen asks before it acts: shown while its controller asks, answered
// by its two buttons; Escape or a click beside it answers no.
Dialog {
    id: dialog

    required property ConfirmQuestion question

    objectName: "accountConfirmDialog"
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: question.title
    // An answer closes the question first, so this no is then ignored.
    onClosed: question.answer(false)

    // Opened and closed by the question; a binding would break when Escape closes the dialog.
    readonly property bool asking: question.open
    onAskingChanged: {
        if (asking)
            open();
        else
            close();
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingMedium

        Label {
            objectName: "confirmEmphasis"
            Layout.fillWidth: true
            visible: dialog.question.emphasis.length > 0
            text: dialog.question.emphasis
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.Bold
        }
        Label {
            objectName: "confirmText"
            Layout.fillWidth: true
            text: dialog.question.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmCancel"
            text: dialog.question.cancelLabel
            flat: true
            onClicked: dialog.question.answer(false)
        }
        Button {
            objectName: "confirmAccept"
            text: dialog.question.confirmLabel
            flat: true
            Material.foreground: dialog.question.destructive ? Theme.error : Theme.primary
            onClicked: dialog.question.answer(true)
        }
    }
}
