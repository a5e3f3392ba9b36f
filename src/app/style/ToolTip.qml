import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Templates as T

// A tool tip in the weight Material's own style gives it; its size is the style's default font.
// A tip stands by its item only while the item is shown: a button that opened the next page (or
// another route) stays hovered below it, so the tip goes when the button is pressed, when its page
// is hidden and when the item goes, even while the pointer rests where the button was.
M.ToolTip {
    id: tip

    font.weight: Font.Medium

    readonly property bool ownerShown: parent !== null && parent.visible
    readonly property T.AbstractButton ownerButton: parent as T.AbstractButton

    onOwnerShownChanged: {
        if (!ownerShown && visible)
            close();
    }

    Connections {
        target: tip.ownerButton
        function onPressed() {
            tip.close();
        }
    }
}
