import QtQuick
import Vynora.Shared
import Vynora.PluginViews

// The colour choice of a plugin item: six circles of the item palette; a tap on the selected
// one clears the choice, a tap on another selects it.
Flow {
    id: picker

    // The chosen index, -1 for none.
    property int selected: -1
    property color ringColor: Theme.primary

    // The new choice, -1 for none.
    signal chosen(int index)

    objectName: "colorIndexPicker"
    spacing: ToolMetrics.colorSpacing

    Repeater {
        model: ItemPalette.count

        delegate: Rectangle {
            id: circle

            required property int index

            objectName: "colorIndexCircle_" + index
            width: ToolMetrics.colorCircle
            height: ToolMetrics.colorCircle
            radius: width / 2
            color: ItemPalette.color(index)
            border.width: picker.selected === index ? ToolMetrics.colorRing : 0 // qmllint disable unqualified
            border.color: picker.ringColor // qmllint disable unqualified

            TapHandler {
                onTapped: picker.chosen(ItemPalette.choiceAfterTap(picker.selected, circle.index)) // qmllint disable unqualified
            }
        }
    }
}
