import QtQuick
import Vynora.Notifications

// A preview row: a title and an example line in italics, the value the preview mode (0 sender
// and content, 1 sender only, 2 nothing).
NotificationChoiceRow {
    id: previewRow

    property alias example: previewRow.line

    choiceKind: "preview"
    lineItalic: true
}
