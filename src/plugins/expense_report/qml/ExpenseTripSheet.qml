pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Shared
import Vynora.Ui

// "Reise wählen": every trip of the personal planner and the travel rooms with its number of
// expenses and, for a room's trip, the room's name; at most 70 % of the window high.
Drawer {
    id: sheet

    required property ExpenseReportController controller

    signal chosen(int index)

    objectName: "expenseTripSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingSmall, (parent ? parent.height : 0) * 0.7)
    modal: true
    background: Rectangle {
        color: Theme.sheetBackground
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: Theme.spacingSmall
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            text: I18n.t("Reise wählen")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSheetTitle
            font.bold: true
            color: Theme.textPrimary
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            text: I18n.t("Danach wählst du die Ausgaben aus.")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingSmall
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        ListView {
            id: tripList
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.controller.trips
            delegate: ItemDelegate {
                id: trip
                required property var modelData
                required property int index
                objectName: "expenseTrip_" + trip.index
                width: tripList.width
                onClicked: {
                    sheet.close();
                    sheet.chosen(trip.index);
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // group or person
                        codePoint: trip.modelData.room ? 0xE7EF : 0xE7FD
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: trip.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textBody
                            color: Theme.textPrimary
                        }
                        Label {
                            objectName: "expenseTripLine"
                            Layout.fillWidth: true
                            text: trip.modelData.line
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textSmall
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }
}
