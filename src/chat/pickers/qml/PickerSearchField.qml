import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Elements
import Vynora.Shared

// A search field with the search icon in front; `outlined` draws the rounded outline.
TextField {
    id: field

    property bool outlined: false

    leftPadding: icon.width + 2 * Theme.spacingMedium
    selectByMouse: true
    Material.accent: Theme.primary

    MaterialIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingMedium
        anchors.verticalCenter: parent.verticalCenter
        codePoint: 0xE8B6
        color: Theme.textSecondary
        font.pixelSize: Theme.iconSmall
    }

    background: Rectangle {
        implicitHeight: Theme.providerButtonHeight
        radius: field.outlined ? Theme.searchFieldRadius : 0
        color: Qt.alpha(Theme.background, 0)
        border.width: field.outlined ? 1 : 0
        border.color: field.activeFocus ? Theme.primary : Theme.textFaint

        Rectangle {
            visible: !field.outlined
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: field.activeFocus ? 2 : 1
            color: field.activeFocus ? Theme.primary : Theme.textFaint
        }
    }
}
