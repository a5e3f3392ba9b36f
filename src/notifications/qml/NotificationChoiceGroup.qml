import QtQuick
import QtQuick.Layouts

// The radio group around the choice rows of one value type ("level", "sound" or "preview"):
// it holds the current value and hears every tap of a row of its type inside it, also on the
// row already chosen. While inactive it ignores taps.
ColumnLayout {
    id: group

    required property string choiceKind
    property int current: -1
    property bool active: true

    signal chosen(int value)

    // A row's tap; its value handed on while the group takes input.
    function choose(value: int) {
        if (group.active)
            group.chosen(value);
    }

    Layout.fillWidth: true
    spacing: 0
}
