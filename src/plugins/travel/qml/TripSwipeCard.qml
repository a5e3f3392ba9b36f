pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared

// A card of a trip's list that a swipe from the end towards the start removes at once: the
// swipe shows the error colour with the delete icon.
SwipeDelegate {
    id: card

    signal removed

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    swipe.right: Rectangle {
        // The card itself, which outlives the swipe's own parent while the row goes.
        width: card.width
        height: card.height
        anchors.right: card.right
        color: Theme.error
        radius: Theme.radiusSmall
        MaterialIcon {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingLarge
            anchors.verticalCenter: parent.verticalCenter
            // delete
            codePoint: 0xE872
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
        }
    }
    swipe.onCompleted: card.removed()
}
