import QtQuick
import QtQuick.Controls

// The plain frame of the splash and the failure view: dark background, 32 of padding, the
// child centred by its own anchors.
Page {
    padding: 32
    background: Rectangle {
        color: "#0F1621"
    }
}
