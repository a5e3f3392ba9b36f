import QtQuick
import QtQuick.Controls
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// The question before a note is deleted.
Dialog {
    id: dialog

    required property MeetingNoteController note

    objectName: "noteDeleteDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: dialog.note.text("Notiz löschen")
    footer: DialogButtonBox {
        Button {
            objectName: "noteDeleteCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "noteDeleteConfirm"
            text: dialog.note.text("Notiz löschen")
            flat: true
            palette.buttonText: Theme.error
            onClicked: dialog.accept()
        }
    }
    onAccepted: dialog.note.remove()
}
