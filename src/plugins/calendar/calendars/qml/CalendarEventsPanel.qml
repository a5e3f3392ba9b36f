pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Plugins
import Vynora.Shared

// The filter chips ("Alle" first), the selected day's heading, and the day's cards, else the
// coming events under their day headings, else "Keine bevorstehenden Termine".
Item {
    id: panel

    required property CalendarScreenController controller

    signal actionsRequested(string eventId)

    objectName: "calendarEventsPanel"

    BusyIndicator {
        anchors.centerIn: parent
        visible: panel.controller.loading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        visible: !panel.controller.loading
        spacing: Theme.spacingSmall

        Flickable {
            objectName: "calendarFilterChips"
            Layout.fillWidth: true
            implicitHeight: chipRow.implicitHeight
            visible: panel.controller.chips.count > 0
            contentWidth: chipRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chipRow
                spacing: Theme.spacingSmall
                Button {
                    objectName: "calendarChipAll"
                    text: PluginLabels.all()
                    checkable: true
                    checked: panel.controller.allSelected
                    highlighted: checked
                    onClicked: panel.controller.chooseFilter("")
                }
                Repeater {
                    model: panel.controller.chips
                    delegate: Button {
                        id: chip
                        required property string key
                        required property string name
                        required property string color
                        required property bool selected
                        objectName: "calendarChip_" + chip.key
                        checkable: true
                        checked: chip.selected
                        onClicked: panel.controller.chooseFilter(chip.key)
                        background: Rectangle {
                            radius: height / 2
                            color: chip.selected ? Qt.alpha(chip.color, Theme.tintOpacity) : Theme.cardBackground
                        }
                        contentItem: RowLayout {
                            spacing: Theme.spacingTiny
                            Rectangle {
                                implicitWidth: Theme.spacingSmall
                                implicitHeight: Theme.spacingSmall
                                radius: width / 2
                                color: chip.color
                            }
                            Label {
                                text: chip.name
                                textFormat: Text.PlainText
                                color: chip.selected ? chip.color : Theme.textSecondary
                            }
                        }
                    }
                }
            }
        }

        Label {
            objectName: "calendarDayHeading"
            text: panel.controller.dayHeading
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }

        Label {
            objectName: "calendarNothingComing"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.controller.nothingComing
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: CalendarWords.of("noUpcoming")
            textFormat: Text.PlainText
            color: Theme.textTertiary
        }

        ListView {
            id: entries
            objectName: "upcomingEventsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !panel.controller.nothingComing
            model: panel.controller.entries
            bottomMargin: Theme.listFabClearance
            clip: true
            delegate: Column {
                id: entry
                required property string key
                required property string heading
                required property string eventId
                required property string title
                required property string timeRange
                required property string description
                required property bool running
                required property bool over
                width: entries.width

                Label {
                    objectName: "calendarUpcomingHeading"
                    visible: entry.heading !== ""
                    topPadding: Theme.spacingMedium
                    bottomPadding: Theme.spacingTiny
                    text: entry.heading
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                CalendarEventCard {
                    width: entry.width
                    visible: entry.heading === ""
                    eventId: entry.eventId
                    title: entry.title
                    timeRange: entry.timeRange
                    description: entry.description
                    running: entry.running
                    over: entry.over
                    onTapped: panel.actionsRequested(entry.eventId)
                    onJoinCall: panel.controller.joinCall(entry.eventId)
                    onJoinVideo: panel.controller.joinVideo(entry.eventId)
                }
            }
        }
    }
}
