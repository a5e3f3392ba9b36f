import QtQuick
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Chat

// Three dots that brighten and fade one after another while someone types.
// Qt 6.4's qmllint takes the outer id inside the delegate for unqualified.
RowLayout {
    id: dots

    property color colour: Theme.primary
    // The animation's value, 0 to 1, repeating every cycle.
    property real phase

    objectName: "typingDots"
    spacing: 0

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: ChatIndicators.typingCycleMs
        loops: Animation.Infinite
        running: dots.visible
    }

    Repeater {
        model: 3

        Rectangle {
            required property int index

            objectName: "typingDot"
            Layout.leftMargin: Theme.typingDotGap
            Layout.rightMargin: Theme.typingDotGap
            Layout.preferredWidth: Theme.typingDot
            Layout.preferredHeight: Theme.typingDot
            radius: width / 2
            color: dots.colour // qmllint disable unqualified
            opacity: ChatIndicators.typingDotOpacity(index, dots.phase) // qmllint disable unqualified
        }
    }
}
