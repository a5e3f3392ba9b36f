pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Ui

// A row of colour circles, one of them chosen (a ring in the text colour); a tap chooses. The
// chosen colour's name follows the circles; each circle names its colour on hover.
Flow {
    id: choice

    property var colours: []
    // German names beside the colours, translated here.
    property var names: []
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
            readonly property string name: circle.index < choice.names.length ? I18n.t(choice.names[circle.index]) : ""
            Accessible.name: circle.name
            ToolTip.visible: hover.hovered && circle.name !== ""
            ToolTip.text: circle.name
            HoverHandler {
                id: hover
            }
            TapHandler {
                onTapped: choice.chosen = circle.index
            }
        }
    }
    Label {
        objectName: choice.namePrefix + "name"
        visible: text !== ""
        text: choice.chosen < choice.names.length ? I18n.t(choice.names[choice.chosen]) : ""
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
}
