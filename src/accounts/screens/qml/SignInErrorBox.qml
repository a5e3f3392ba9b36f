import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A sign-in error: the text centred in the error colour on a tint of it.
Item {
    id: box

    property string text
    property real textSize: Theme.textNote

    visible: text.length > 0
    implicitHeight: label.implicitHeight + 2 * Theme.spacingMedium

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.error
        opacity: Theme.errorTintOpacity
    }

    Label {
        id: label
        objectName: "signInErrorText"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        // Server messages among them: plain text only.
        textFormat: Text.PlainText
        text: box.text
        color: Theme.error
        font.pixelSize: box.textSize
    }
}
