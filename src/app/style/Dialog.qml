import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A dialog on the secondary background with rounded corners, flat.
M.Dialog {
    id: control

    M.Material.elevation: 0

    background: Rectangle {
        objectName: "dialogBackground"
        color: Theme.dialogBackground
        radius: Theme.dialogRadius
    }
}
