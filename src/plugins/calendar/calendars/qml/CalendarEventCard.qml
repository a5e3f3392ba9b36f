import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// One event: the bar (the success colour while it runs), title, time range, description, and
// unless it is over "Video" and "Beitreten", both "LIVE" while it runs.
ItemDelegate {
    id: card

    property string eventId
    property string title
    property string timeRange
    property string description
    property bool running
    property bool over

    signal tapped
    signal joinCall
    signal joinVideo

    objectName: "calendarEventCard_" + card.eventId
    bottomInset: Theme.spacingSmall
    bottomPadding: Theme.spacingSmall + Theme.spacingMedium
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusLarge
    }
    onClicked: card.tapped()

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        Rectangle {
            objectName: "calendarEventBar"
            implicitWidth: Theme.spacingTiny
            implicitHeight: Theme.buttonHeight
            radius: width / 2
            color: card.running ? Theme.success : Theme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Label {
                objectName: "calendarEventTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Label {
                objectName: "calendarEventTime"
                text: card.timeRange
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            Label {
                Layout.fillWidth: true
                visible: card.description !== ""
                text: card.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.textCaption
                color: Theme.textTertiary
            }
        }
        Button {
            objectName: "calendarEventVideo"
            visible: !card.over
            highlighted: true
            text: card.running ? CalendarWords.of("live") : CalendarWords.of("video")
            palette.button: card.running ? Theme.success : Theme.primary
            onClicked: card.joinVideo()
        }
        Button {
            objectName: "calendarEventJoin"
            visible: !card.over
            highlighted: true
            text: card.running ? CalendarWords.of("live") : PluginLabels.join()
            palette.button: card.running ? Theme.success : Theme.primary
            onClicked: card.joinCall()
        }
    }
}
