pragma ComponentBehavior: Bound

import QtQuick
import Vynora.Shared

// Six circles in the palette's colours; the selected one carries a ring in `ringColour`. A tap
// on a circle reports its index (the screen turns a tap on the selected one into none).
Flow {
    id: picker

    property var colours: []
    property int selectedIndex: -1
    property color ringColour: Theme.textPrimary

    signal picked(int index)

    spacing: Theme.spacingSmall

    Repeater {
        model: picker.colours
        delegate: Rectangle {
            id: circle
            required property string modelData
            required property int index
            objectName: "colourChoice_" + circle.index
            width: Theme.colourChoiceSize
            height: Theme.colourChoiceSize
            radius: height / 2
            color: circle.modelData
            border.width: circle.index === picker.selectedIndex ? Theme.colourChoiceRing : 0
            border.color: picker.ringColour
            MouseArea {
                anchors.fill: parent
                onClicked: picker.picked(circle.index)
            }
        }
    }
}
