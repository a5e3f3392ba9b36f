import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The router's own page for an address no route matches, or a redirect that failed.
Page {
    id: page

    required property string errorText

    objectName: "routerErrorPage"
    padding: Theme.spacingPage
    background: Rectangle {
        color: Theme.background
    }

    PlainErrorText {
        objectName: "routerErrorText"
        anchors.centerIn: parent
        width: Math.min(Theme.readableWidth, page.availableWidth)
        errorText: page.errorText
        font.pixelSize: Theme.textBody
    }
}
