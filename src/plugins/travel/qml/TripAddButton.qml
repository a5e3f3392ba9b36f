import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The floating "+" of a trip's tab, at its lower end.
RoundButton {
    id: button

    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: Theme.spacingLarge
    width: Theme.buttonHeight
    height: Theme.buttonHeight
    radius: height / 2
    highlighted: true
    Accessible.name: I18n.t("Hinzufügen")
    contentItem: MaterialIcon {
        // add
        codePoint: 0xE145
        font.pixelSize: Theme.iconMedium
        color: Theme.fabForeground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: button.height / 2
        color: Theme.fabBackground
    }
}
