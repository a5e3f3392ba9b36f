import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The button of one personal tool in the tool bar: its icon, its title as the tooltip.
AbstractButton {
    id: button

    // The tool's title and the code point of its icon.
    property string title
    property int iconCodePoint

    objectName: "toolShortcutButton"
    implicitWidth: Theme.toolShortcutSize
    implicitHeight: Theme.toolShortcutSize
    hoverEnabled: true
    ToolTip.visible: button.hovered && button.title !== ""
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: button.title
    Accessible.name: button.title

    contentItem: MaterialIcon {
        codePoint: button.iconCodePoint
        color: Theme.primary
        font.pixelSize: Theme.iconSmall
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Theme.toolShortcutRadius
        color: Theme.surface
        border.width: Theme.toolShortcutBorder
        border.color: ChatIndicators.withAlpha(Theme.controlDivider, Theme.toolShortcutDividerOpacity)
    }
}
