import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// One row of the agenda: a month's header in capitals, or an event's card with the day and its
// weekday, the title, the time or "Ganztägig", the place and the category; a past event at half
// opacity. The export button is there for everyone.
Item {
    id: row

    required property EventCalendarBoardController board
    required property string key
    required property string kind
    required property string heading
    required property var day
    required property var weekday
    required property var title
    required property var time
    required property var location
    required property var category
    required property bool past

    signal tapped(string eventId)

    objectName: row.kind === "month" ? "eventCalendarMonth_" + row.heading : "eventCalendarEvent_" + row.key
    height: row.kind === "month" ? monthLabel.implicitHeight + Theme.spacingSmall : eventCard.implicitHeight

    Label {
        id: monthLabel
        visible: row.kind === "month"
        anchors.bottom: parent.bottom
        text: row.heading
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
        font.bold: true
    }

    ItemDelegate {
        id: eventCard
        visible: row.kind === "event"
        width: parent.width
        opacity: row.past ? 0.5 : 1
        onClicked: row.tapped(row.key)
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusSmall
        }
        contentItem: RowLayout {
            spacing: Theme.spacingMedium
            Column {
                Layout.alignment: Qt.AlignTop
                Label {
                    objectName: "eventCalendarDay_" + row.key
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: row.day ?? ""
                    textFormat: Text.PlainText
                    color: row.past ? Theme.textSecondary : Theme.primary
                    font.pixelSize: Theme.textTitle
                    font.bold: true
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: row.weekday ?? ""
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    width: parent.width
                    text: row.title ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Row {
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        // schedule
                        codePoint: 0xE8B5
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        objectName: "eventCalendarTime_" + row.key
                        text: row.time ?? ""
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Row {
                    width: parent.width
                    visible: (row.location ?? "") !== ""
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        // place
                        codePoint: 0xE55F
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        width: parent.width - Theme.iconSmall - Theme.spacingTiny
                        text: row.location ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "eventCalendarCategory_" + row.key
                    visible: (row.category ?? "") !== ""
                    text: row.category ?? ""
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.pixelSize: Theme.textSmall
                    leftPadding: Theme.spacingSmall
                    rightPadding: Theme.spacingSmall
                    background: Rectangle {
                        color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                        radius: Theme.radiusSmall
                    }
                }
            }
            ToolButton {
                objectName: "eventCalendarExport_" + row.key
                ToolTip.visible: hovered
                ToolTip.text: row.board.text("In Kalender exportieren")
                onClicked: row.board.exportEvent(row.key)
                contentItem: MaterialIcon {
                    // event_available
                    codePoint: 0xE614
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
