import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The app bar's way back to the screen below; only above the first level.
ToolButton {
    objectName: "backArrow"
    visible: Navigation.depth > 1
    Accessible.name: I18n.t("Zurück")
    onClicked: Navigation.back()

    contentItem: MaterialIcon {
        // arrow_back
        codePoint: 0xE5C4
        color: Theme.textPrimary
        font.pixelSize: Theme.iconMedium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
