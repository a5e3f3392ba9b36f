pragma ComponentBehavior: Bound

import QtQuick
import Vynora.Shared

// A row of colour circles, one of them chosen (a ring in the text colour); a tap chooses.
Flow {
    id: choice

    property var colours: []
    property int chosen: 0
    property string namePrefix: "kanbanColour_"
    readonly property color chosenColour: choice.colours.length > 0 ? choice.colours[choice.chosen] : Theme.primary

    spacing: Theme.spacingSmall

    Repeater {
        model: choice.colours
        delegate: Rectangle {
            id: circle
            required property var modelData
            required property int index
            objectName: choice.namePrefix + circle.index
            width: 28
            height: 28
            radius: height / 2
            color: circle.modelData
            border.width: choice.chosen === circle.index ? 2 : 0
            border.color: Theme.textPrimary
            TapHandler {
                onTapped: choice.chosen = circle.index
            }
        }
    }
}
