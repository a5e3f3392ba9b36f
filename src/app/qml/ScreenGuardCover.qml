import QtQuick
import Vynora.App
import Vynora.Elements
import Vynora.Shared

// While screen protection is on, the window's content is covered whenever the app is not the
// active one, so a capture taken from another program shows only this.
Rectangle {
    objectName: "screenGuardCover"
    visible: ScreenGuard.covering
    color: Theme.background
    z: 1000

    MaterialIcon {
        anchors.centerIn: parent
        codePoint: 0xE3B1
        font.pixelSize: Theme.iconLarge
        color: Theme.foreground
    }

    // Nothing underneath takes input while it is covered.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
}
