import QtQuick
import QtQuick.Controls
import Vynora.Shared

// "Diesen Beitrag wirklich löschen?" with "Abbrechen" and "Löschen"; closing it otherwise
// confirms nothing.
Dialog {
    id: dialog

    required property var texts

    signal confirmed

    objectName: "deletePostDialog"
    anchors.centerIn: parent
    modal: true
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)

    Label {
        width: parent.width
        text: dialog.texts.confirmDelete
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textPrimary
    }

    footer: DialogButtonBox {
        Button {
            objectName: "deleteCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "deleteConfirm"
            text: dialog.texts["delete"]
            flat: true
            palette.buttonText: Theme.error
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}
