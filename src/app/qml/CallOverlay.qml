import QtQuick
import Vynora.App

// The ringing call above every screen: the full-window prompt with who calls and the two
// answers. Lets the screens below be used while no call is shown.
Item {
    id: layer

    required property CallOverlayState overlay
    required property CallProvider provider

    objectName: "callOverlay"
    visible: overlay.shown

    IncomingCallScreen {
        anchors.fill: parent
        visible: layer.overlay.shown
        partnerName: layer.overlay.partnerName
        partnerId: layer.overlay.partnerId
        video: layer.overlay.video
        onAccepted: layer.overlay.accept()
        onDeclined: layer.overlay.decline()
    }
}
