import QtQuick
import Vynora.Shared
import Vynora.Elements

// The verified mark after a name, with a small gap before it; for anyone else an empty element
// of no size, so no gap shows. It reads the badges when it is drawn.
Item {
    id: badge

    property string userId
    property real size: Theme.textLarge
    readonly property bool verified: Elements.isVerified(userId)

    visible: verified
    implicitWidth: verified ? Theme.verifiedBadgeGap + size : 0
    implicitHeight: verified ? size : 0
    width: implicitWidth
    height: implicitHeight

    MaterialIcon {
        objectName: "verifiedIcon"
        visible: badge.verified
        x: Theme.verifiedBadgeGap
        anchors.verticalCenter: parent.verticalCenter
        codePoint: Elements.verifiedIcon()
        color: Theme.verifiedBadge
        font.pixelSize: badge.size
    }
}
