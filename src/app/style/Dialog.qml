import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A dialog on the secondary background with rounded corners, flat.
M.Dialog {
    id: control

    M.Material.elevation: 0
    // The title and the button row are drawn on the dialog's colour too, not the window's.
    M.Material.background: Theme.dialogBackground

    background: Rectangle {
        objectName: "dialogBackground"
        color: Theme.dialogBackground
        radius: Theme.dialogRadius
    }
}
