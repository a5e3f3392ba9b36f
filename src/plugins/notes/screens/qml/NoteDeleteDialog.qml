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
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "noteDeleteConfirm"
            text: dialog.note.text("Notiz löschen")
            flat: true
            palette.buttonText: Theme.error
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: dialog.note.remove()
}
