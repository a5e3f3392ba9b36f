import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A switch whose thumb is the primary colour when on and the secondary text colour when off,
// on a track of the primary colour at 40 % when on and the divider colour when off.
M.Switch {
    id: control

    indicator: Item {
        objectName: "switchIndicator"
        implicitWidth: Theme.switchTrackWidth + Theme.spacingTiny
        implicitHeight: Theme.switchHeight
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        opacity: control.enabled ? 1 : Theme.settingsLockedOpacity

        Rectangle {
            objectName: "switchTrack"
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.switchTrackWidth
            height: Theme.switchTrackHeight
            radius: height / 2
            color: control.checked ? Theme.switchTrackOn : Theme.switchTrackOff
        }
        Rectangle {
            objectName: "switchThumb"
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width : 0
            width: Theme.switchThumbDiameter
            height: width
            radius: width / 2
            color: control.checked ? Theme.switchThumbOn : Theme.switchThumbOff

            Behavior on x {
                enabled: !control.pressed
                NumberAnimation {
                    duration: Theme.themeChangeMs
                }
            }
        }
    }
}
