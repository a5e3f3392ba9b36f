pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// The note's attachments as chips, each with its kind's mark and its name cut at 160 pixels; a
// tap opens one.
Flow {
    id: row

    required property MeetingNoteController note

    visible: row.note.attachments.length > 0 || row.note.uploading
    spacing: Theme.spacingSmall

    Repeater {
        model: row.note.attachments
        delegate: Row {
            id: chip
            required property var modelData
            spacing: 0
            Label {
                objectName: "attachmentChip"
                text: (chip.modelData.image ? "🖼 " : "📄 ") + chip.modelData.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                width: Math.min(implicitWidth, Theme.chipStrip * 2)
                padding: Theme.spacingSmall
                background: Rectangle {
                    color: Theme.cardBackground
                    radius: Theme.radiusLarge
                }
                // A tap opens the attachment.
                TapHandler {
                    onTapped: row.note.openAttachment(chip.modelData.eventId)
                }
            }
            ToolButton {
                objectName: "attachmentRemove"
                visible: row.note.editable && chip.modelData.eventId.length > 0
                text: "✕"
                onClicked: removeQuestion.ask(chip.modelData.eventId, chip.modelData.name)
            }
        }
    }
    Dialog {
        id: removeQuestion
        objectName: "attachmentRemoveDialog"
        property string eventId
        property string name
        function ask(eventId, name) {
            removeQuestion.eventId = eventId;
            removeQuestion.name = name;
            removeQuestion.open();
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: PluginLabels.remove()
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: row.note.text("Anhang „%1\" löschen?").arg(removeQuestion.name)
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "attachmentRemoveCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: removeQuestion.reject()
            }
            Button {
                objectName: "attachmentRemoveConfirm"
                text: PluginLabels.remove()
                flat: true
                palette.buttonText: Theme.error
                onClicked: removeQuestion.accept()
            }
        }
        onAccepted: row.note.removeAttachment(removeQuestion.eventId)
    }
    BusyIndicator {
        objectName: "attachmentUploading"
        visible: row.note.uploading
        running: row.note.uploading
        width: Theme.progressSmall
        height: Theme.progressSmall
    }
}
