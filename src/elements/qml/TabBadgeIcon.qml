import QtQuick
import Vynora.Shared
import Vynora.Elements

// A tab's icon with its count at the upper right ("99+" from 100 on), or, without a count and
// when quiet, a small dot there.
Item {
    id: tabIcon

    // The Material code point, or the text of `icon` when set.
    property int codePoint
    property string icon
    property int count
    property bool quiet
    property real size: Theme.iconSmall
    property color color: Theme.foreground

    implicitWidth: size
    implicitHeight: size

    MaterialIcon {
        id: glyph
        objectName: "tabIconGlyph"
        anchors.centerIn: parent
        codePoint: tabIcon.codePoint
        text: tabIcon.icon.length > 0 ? tabIcon.icon : MaterialIcons.glyph(tabIcon.codePoint)
        color: tabIcon.color
        font.pixelSize: tabIcon.size
    }

    Rectangle {
        objectName: "tabCountBadge"
        visible: tabIcon.count > 0
        x: tabIcon.width - width / 2
        y: -height / 3
        height: Theme.tabBadgeMinWidth
        width: Math.max(Theme.tabBadgeMinWidth, countLabel.implicitWidth + Theme.spacingSmall / 2)
        radius: height / 2
        color: Theme.unreadBadge

        Text {
            id: countLabel
            objectName: "tabCountText"
            anchors.centerIn: parent
            text: Elements.countText(tabIcon.count)
            textFormat: Text.PlainText
            color: Theme.onBadge
            font.pixelSize: Theme.textCaption
            font.bold: true
        }
    }

    Rectangle {
        objectName: "reiter-leiser-punkt"
        visible: tabIcon.count < 1 && tabIcon.quiet
        x: tabIcon.width - width / 2
        y: -height / 4
        width: Theme.tabBadgeDot
        height: Theme.tabBadgeDot
        radius: width / 2
        color: Theme.primary
    }
}
