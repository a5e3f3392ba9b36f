import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The plain frame of the splash and the failure view: dark background, 32 of padding, the
// child centred by its own anchors.
Page {
    padding: Theme.spacingPage
    background: Rectangle {
        color: Theme.splashBackground
    }
}
