pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The chips of an editor's kinds, wrapping; exactly the chosen one is marked.
Flow {
    id: chips

    // Rows of "key" and "label".
    property var choices: []
    property string chosen

    signal picked(string key)

    Layout.fillWidth: true
    spacing: Theme.spacingSmall
    Repeater {
        model: chips.choices
        delegate: Button {
            id: chip
            required property var modelData
            objectName: chips.objectName + "_" + chip.modelData.key
            checkable: true
            checked: chip.modelData.key === chips.chosen
            highlighted: chip.checked
            flat: !chip.checked
            text: chip.modelData.label
            font.pixelSize: Theme.textSmall
            onClicked: chips.picked(chip.modelData.key)
        }
    }
}
