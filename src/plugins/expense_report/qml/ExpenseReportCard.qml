import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One report in the list: its icon, the title with a lock while submitted, the destination, the
// period and "{n} Positionen · total"; a tap opens it, a long press asks to delete it.
ItemDelegate {
    id: card

    required property string key
    required property string title
    required property bool submitted
    required property string destination
    required property string period
    required property string line

    signal opened
    signal deleteAsked

    objectName: "expenseReportCard_" + card.key
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    onClicked: card.opened()
    onPressAndHold: card.deleteAsked()

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        Rectangle {
            implicitWidth: Theme.listLeadingBox
            implicitHeight: Theme.listLeadingBox
            radius: Theme.radiusSmall
            color: Theme.primaryTint
            MaterialIcon {
                anchors.centerIn: parent
                // receipt_long
                codePoint: 0xEF6E
                font.pixelSize: Theme.iconSmall
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    objectName: "expenseReportCardTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    font.pixelSize: Theme.textBody
                    color: Theme.textPrimary
                }
                MaterialIcon {
                    objectName: "expenseReportCardLock"
                    visible: card.submitted
                    // lock
                    codePoint: 0xE897
                    font.pixelSize: Theme.iconTiny
                    color: Theme.textSecondary
                }
            }
            Label {
                Layout.fillWidth: true
                visible: card.destination.length > 0
                text: card.destination
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            Label {
                Layout.fillWidth: true
                visible: card.period.length > 0
                text: card.period
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textMuted
            }
            Label {
                objectName: "expenseReportCardLine"
                Layout.fillWidth: true
                text: card.line
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
        }
        MaterialIcon {
            // chevron_right
            codePoint: 0xE5CC
            font.pixelSize: Theme.iconSmall
            color: Theme.textSecondary
        }
    }
}
