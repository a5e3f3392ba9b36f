import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One position of a report under its kind's heading (on the kind's first position): its title
// with the photo count, the date and its kind's facts, and the amount; a tap edits it, a long
// press asks to delete it, neither while the report is locked.
ColumnLayout {
    id: row

    required property string key
    required property string section
    required property string title
    required property string line
    required property string amount
    required property string photos
    property bool locked: false

    signal edited
    signal deleteAsked

    spacing: Theme.spacingTiny

    Label {
        objectName: "expenseSection"
        visible: row.section.length > 0
        topPadding: Theme.spacingSmall
        text: row.section
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: Theme.textBody
        color: Theme.textSecondary
    }

    ItemDelegate {
        objectName: "expenseItemRow_" + row.key
        Layout.fillWidth: true
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusSmall
        }
        onClicked: {
            if (!row.locked)
                row.edited();
        }
        onPressAndHold: {
            if (!row.locked)
                row.deleteAsked();
        }

        contentItem: RowLayout {
            spacing: Theme.spacingMedium
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "expenseItemTitle"
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.bold: true
                        font.pixelSize: Theme.textBody
                        color: Theme.textPrimary
                    }
                    MaterialIcon {
                        visible: row.photos.length > 0
                        // photo_camera
                        codePoint: 0xE412
                        font.pixelSize: Theme.iconTiny
                        color: Theme.textSecondary
                    }
                    Label {
                        objectName: "expenseItemPhotos"
                        visible: row.photos.length > 0
                        text: row.photos
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textSecondary
                    }
                }
                Label {
                    objectName: "expenseItemLine"
                    Layout.fillWidth: true
                    text: row.line
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textSmall
                    color: Theme.textMuted
                }
            }
            Label {
                objectName: "expenseItemAmount"
                text: row.amount
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textLarge
                color: Theme.textPrimary
            }
        }
    }
}
