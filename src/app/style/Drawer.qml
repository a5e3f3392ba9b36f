import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A bottom sheet on the secondary background: its top corners rounded, its bottom corners
// square.
M.Drawer {
    id: control

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.sheetBackground
        radius: Theme.sheetRadius

        // Squares the corners away from the top.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, Theme.sheetRadius)
            color: Theme.sheetBackground
        }
    }
}
