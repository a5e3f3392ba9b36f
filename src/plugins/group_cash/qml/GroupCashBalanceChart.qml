pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Vynora.GroupCash
import Vynora.Shared

// The ring of the open amounts: one section per balance that is not zero, as large as its
// absolute balance, in the error colour below zero and the success colour above, the touched one
// wider and opaque; "Offen" and the open total in the hole. Without sections it takes no space.
Item {
    id: chart

    required property GroupCashScreenController controller
    // The ring's units (hole 70, sections 60 or 70, names 1.4 radii out) fitted into the block.
    readonly property real ringScale: Math.min(width, height) / 2 / (70 + 70 * 1.4 + 12)

    objectName: "groupCashChart"
    visible: chart.controller.sections.count > 0
    implicitHeight: visible ? 240 : 0

    Repeater {
        model: chart.controller.sections
        delegate: Item {
            id: section
            required property string key
            required property string name
            required property real startAngle
            required property real sweepAngle
            required property real radius
            required property bool negative
            required property bool touched

            property real shownStart: section.startAngle
            property real shownSweep: section.sweepAngle
            property real shownRadius: section.radius
            readonly property real middle: (section.shownStart + section.shownSweep / 2) * Math.PI / 180
            readonly property real labelDistance: (70 + 1.4 * section.shownRadius) * chart.ringScale

            objectName: "groupCashSection_" + section.key
            anchors.fill: parent
            Behavior on shownStart {
                NumberAnimation {
                    duration: 150
                }
            }
            Behavior on shownSweep {
                NumberAnimation {
                    duration: 150
                }
            }
            Behavior on shownRadius {
                NumberAnimation {
                    duration: 150
                }
            }

            Shape {
                anchors.fill: parent
                ShapePath {
                    fillColor: "transparent"
                    strokeColor: section.negative ? Theme.error : Theme.success
                    strokeWidth: section.shownRadius * chart.ringScale
                    capStyle: ShapePath.FlatCap
                    PathAngleArc {
                        centerX: chart.width / 2
                        centerY: chart.height / 2
                        radiusX: (70 + section.shownRadius / 2) * chart.ringScale
                        radiusY: radiusX
                        startAngle: section.shownStart
                        sweepAngle: section.shownSweep
                    }
                }
                opacity: section.touched ? 1 : 0.75
            }
            Label {
                objectName: "groupCashSectionName"
                x: chart.width / 2 + Math.cos(section.middle) * section.labelDistance - width / 2
                y: chart.height / 2 + Math.sin(section.middle) * section.labelDistance - height / 2
                text: section.name
                textFormat: Text.PlainText
                color: Theme.onBadge
                font.pixelSize: Theme.textCaption
                font.weight: Font.DemiBold
            }
        }
    }

    Column {
        anchors.centerIn: parent
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: GroupCashWords.of("outstanding")
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
        Label {
            objectName: "groupCashOpenTotal"
            anchors.horizontalCenter: parent.horizontalCenter
            text: chart.controller.openTotal
            textFormat: Text.PlainText
            font.pixelSize: Theme.textLarge
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
    }

    MouseArea {
        objectName: "groupCashChartTouch"
        anchors.fill: parent
        hoverEnabled: true
        function touch(mouse) {
            chart.controller.touchChart((mouse.x - chart.width / 2) / chart.ringScale, (mouse.y - chart.height / 2) / chart.ringScale);
        }
        onPressed: mouse => touch(mouse)
        onPositionChanged: mouse => touch(mouse)
        onReleased: chart.controller.endTouch()
        onExited: chart.controller.endTouch()
        onCanceled: chart.controller.endTouch()
    }
}
