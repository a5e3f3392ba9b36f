import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A refusal's text, centred in a box tinted in the error colour.
Rectangle {
    id: box

    property string text

    implicitHeight: label.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Qt.alpha(Theme.error, Theme.tintOpacity)

    Label {
        id: label
        objectName: "errorBoxText"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingMedium
        horizontalAlignment: Text.AlignHCenter
        text: box.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.error
        font.pixelSize: Theme.textBody
    }
}
