import QtQuick.Controls
import Vynora.Avatar

// The crop screen as a full-window dialog page above the calling screen.
Popup {
    id: page

    required property AvatarCropController controller

    objectName: "avatarCropPage"
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    // Escape and the close button leave through the controller, so the picker hears it.
    closePolicy: Popup.NoAutoClose

    contentItem: AvatarCropScreen {
        controller: page.controller
        focus: true
    }
}
