pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Shared

// The weekday names, Monday first, and six rows of seven day cells: the selected day filled, today
// tinted, up to three dots of the day's categories under the number (none on the selected day).
ColumnLayout {
    id: grid

    required property CalendarScreenController controller

    objectName: "calendarMonthGrid"
    spacing: Theme.spacingTiny

    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: grid.controller.weekdays
            delegate: Label {
                required property string modelData
                objectName: "calendarWeekday"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
                color: Theme.textSecondary
            }
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 7
        rowSpacing: 0
        columnSpacing: 0
        Repeater {
            model: grid.controller.cells
            delegate: Item {
                id: cell
                required property string key
                required property int day
                required property string date
                required property bool selected
                required property bool today
                required property var dots

                objectName: "calendarCell_" + (cell.day > 0 ? cell.date : cell.key)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: Theme.buttonHeight

                Rectangle {
                    objectName: "calendarDayCell"
                    anchors.fill: parent
                    anchors.margins: Theme.dividerThickness
                    visible: cell.day > 0
                    radius: Theme.radiusSmall
                    color: cell.selected ? Theme.primary : cell.today ? Qt.alpha(Theme.primary, Theme.tintOpacity) : "transparent"

                    Label {
                        anchors.centerIn: parent
                        text: String(cell.day)
                        textFormat: Text.PlainText
                        font.weight: cell.selected || cell.today ? Font.Bold : Font.Normal
                        color: cell.selected ? Theme.onBadge : Theme.textPrimary
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.spacingTiny
                        spacing: Theme.spacingTiny / 2
                        Repeater {
                            model: cell.dots
                            delegate: Rectangle {
                                required property string modelData
                                objectName: "calendarDot"
                                width: Theme.spacingTiny + 1
                                height: width
                                radius: width / 2
                                color: modelData === "" ? Theme.primary : modelData
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: grid.controller.selectDay(cell.date)
                    }
                }
            }
        }
    }
}
