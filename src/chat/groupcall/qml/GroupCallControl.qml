import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Elements

// One control of the group call's bar: a round button with its label underneath. A leave
// control is red; a highlighted one takes its own colour (white without one) with a black
// icon; any other is translucent white with a white icon.
Column {
    id: control

    property int codePoint
    property string label
    property bool highlighted: false
    property color highlightColour: Theme.groupCallText
    property bool leave: false

    signal tapped

    width: Theme.groupCallControlLabelWidth
    spacing: Theme.groupCallControlLabelGap

    RoundButton {
        objectName: control.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.groupCallControlSize
        height: Theme.groupCallControlSize
        padding: 0
        background: Rectangle {
            radius: width / 2
            color: control.leave ? Theme.callHangUp : control.highlighted ? control.highlightColour : Theme.groupCallControl
        }
        contentItem: MaterialIcon {
            codePoint: control.codePoint
            color: control.highlighted && !control.leave ? Theme.groupCallControlIconOn : Theme.groupCallText
            font.pixelSize: Theme.groupCallControlIcon
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: control.tapped()
    }
    Label {
        objectName: control.objectName + "Label"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.groupCallControlLabelWidth
        horizontalAlignment: Text.AlignHCenter
        text: control.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.groupCallTextLight
        font.pixelSize: Theme.groupCallControlLabel
    }
}
