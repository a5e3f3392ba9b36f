import QtQuick.Controls
import Vynora.App

// The app root after a successful start: the routed screens.
Page {
    objectName: "appRoot"

    RouterView {
        anchors.fill: parent
    }
}
