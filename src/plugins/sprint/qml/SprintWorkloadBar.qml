import QtQuick
import Vynora.Shared

// The workload's bars as fractions of the largest figure: the available hours light, the planned
// ones over them in the accent (the part beyond the available hours in the error colour) and,
// when something is booked, a thin bar of the booked hours under both.
Item {
    id: bar

    required property var bars

    readonly property real available: bar.bars ? bar.bars.available : 0
    readonly property real planned: bar.bars ? bar.bars.planned : 0
    readonly property real over: bar.bars ? bar.bars.over : 0
    readonly property real booked: bar.bars ? bar.bars.booked : 0

    implicitHeight: Theme.spacingSmall + (bar.booked > 0 ? 2 * Theme.spacingTiny : 0)

    Rectangle {
        width: bar.width
        height: Theme.spacingSmall
        radius: height / 2
        color: Theme.divider
        Rectangle {
            objectName: "workloadAvailableBar"
            width: bar.width * bar.available
            height: parent.height
            radius: height / 2
            color: Qt.alpha(Theme.primary, Theme.tintOpacity)
        }
        Rectangle {
            objectName: "workloadPlannedBar"
            width: bar.width * (bar.planned - bar.over)
            height: parent.height
            radius: height / 2
            color: Theme.primary
        }
        Rectangle {
            objectName: "workloadOverBar"
            visible: bar.over > 0
            x: bar.width * (bar.planned - bar.over)
            width: bar.width * bar.over
            height: parent.height
            radius: height / 2
            color: Theme.error
        }
    }
    Rectangle {
        objectName: "workloadBookedBar"
        visible: bar.booked > 0
        y: Theme.spacingSmall + Theme.spacingTiny
        width: bar.width * bar.booked
        height: Theme.spacingTiny
        radius: height / 2
        color: Theme.textSecondary
    }
}
