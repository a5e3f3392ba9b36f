import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A divider between menu entries: the divider colour, half a pixel thick.
M.MenuSeparator {
    id: control

    contentItem: Rectangle {
        objectName: "dividerLine"
        implicitWidth: Theme.dialogWidth / 2
        implicitHeight: Theme.dividerThickness
        color: Theme.divider
    }
}
