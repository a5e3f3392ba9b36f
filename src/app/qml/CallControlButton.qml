import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Elements

// One round control of a call screen with its label underneath: highlighted white with a black
// icon, the hang-up red, any other translucent white with a white icon.
ColumnLayout {
    id: control

    property int codePoint: 0
    property string label: ""
    property bool highlighted: false
    property bool hangUp: false
    property color fill: control.hangUp ? Theme.callHangUp : control.highlighted ? Theme.callControlHighlighted : Theme.callControl
    property real size: Theme.callControlSize

    signal tapped

    spacing: Theme.spacingSmall

    RoundButton {
        objectName: control.objectName + "Button"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: control.size
        Layout.preferredHeight: control.size
        padding: 0
        Accessible.name: control.label
        background: Rectangle {
            radius: width / 2
            color: control.fill
        }
        contentItem: MaterialIcon {
            codePoint: control.codePoint
            color: control.highlighted && !control.hangUp ? Theme.callControlHighlightedIcon : Theme.onCallScreen
            font.pixelSize: Theme.callControlIcon
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: control.tapped()
    }
    Label {
        objectName: control.objectName + "Label"
        Layout.alignment: Qt.AlignHCenter
        text: control.label
        textFormat: Text.PlainText
        color: Theme.callScreenSoftText
        font.pixelSize: Theme.textSmall
    }
}
