pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Notes
import Vynora.Shared

// The note's attachments as chips, each with its kind's mark and its name cut at 160 pixels.
Flow {
    id: row

    required property MeetingNoteController note

    visible: row.note.attachments.length > 0 || row.note.uploading
    spacing: Theme.spacingSmall

    Repeater {
        model: row.note.attachments
        delegate: Label {
            required property var modelData
            objectName: "attachmentChip"
            text: (modelData.image ? "🖼 " : "📄 ") + modelData.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            width: Math.min(implicitWidth, Theme.chipStrip * 2)
            padding: Theme.spacingSmall
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusLarge
            }
        }
    }
    BusyIndicator {
        objectName: "attachmentUploading"
        visible: row.note.uploading
        running: row.note.uploading
        width: Theme.progressSmall
        height: Theme.progressSmall
    }
}
