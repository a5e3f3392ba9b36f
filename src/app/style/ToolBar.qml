import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// The app bar: the secondary background, its texts in the primary text colour and the title's
// weight, flat.
M.ToolBar {
    id: control

    M.Material.elevation: Theme.appBarElevation
    M.Material.foreground: Theme.appBarForeground
    font.weight: Theme.appBarTitleWeight

    background: Rectangle {
        objectName: "appBarBackground"
        implicitHeight: Theme.helpAppBarHeight
        color: Theme.appBarBackground
    }
}
