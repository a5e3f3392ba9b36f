import QtQuick
import Vynora.Shared
import Vynora.Elements

// A count on a rounded rectangle, "99+" from 100 on; nothing below 1. The alert flag makes it
// the error colour, else the primary colour.
Rectangle {
    id: badge

    property int count
    property bool alert
    readonly property string shownText: Elements.countText(count)

    visible: count > 0
    implicitHeight: visible ? Theme.badgeMinWidth : 0
    implicitWidth: visible ? Math.max(Theme.badgeMinWidth, label.implicitWidth + Theme.spacingSmall) : 0
    radius: height / 2
    color: alert ? Theme.error : Theme.primary
    border.color: Theme.background
    border.width: Theme.badgeBorder

    Text {
        id: label
        objectName: "countBadgeText"
        anchors.centerIn: parent
        text: badge.shownText
        textFormat: Text.PlainText
        color: Theme.onBadge
        font.pixelSize: Theme.textCaption
        font.bold: true
    }
}
