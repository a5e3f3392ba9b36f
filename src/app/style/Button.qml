import QtQuick
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Vynora.Shared

// A raised button: the app's primary colour with a white label, rounded corners and its least
// height. A flat one is a text button in the primary colour.
M.Button {
    id: control

    topInset: control.flat ? Theme.spacingTiny : 0
    bottomInset: control.flat ? Theme.spacingTiny : 0
    font.pixelSize: control.flat ? Theme.flatButtonLabelSize : Theme.buttonLabelSize
    font.weight: control.flat ? Font.Medium : Theme.buttonLabelWeight
    M.Material.elevation: 0
    // A screen that gives a button colours of its own sets these two. A dangerous action (a
    // deletion) is marked by the error colour as its palette's button text, and drawn in it.
    M.Material.foreground: Qt.colorEqual(control.palette.buttonText, Theme.error)
                           ? Theme.error
                           : control.flat ? Theme.textButtonForeground : Theme.buttonForeground
    M.Material.background: control.flat ? Qt.alpha(Theme.buttonBackground, 0) : Theme.buttonBackground
    icon.color: control.M.Material.foreground

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.M.Material.foreground
        opacity: control.enabled ? 1 : Theme.settingsLockedOpacity
    }

    background: Rectangle {
        objectName: "buttonBackground"
        implicitWidth: Theme.buttonMinHeight
        implicitHeight: control.flat ? control.M.Material.buttonHeight : Theme.buttonMinHeight
        radius: Theme.buttonRadius
        color: control.M.Material.background
        opacity: control.enabled ? 1 : Theme.settingsLockedOpacity

        Ripple {
            clipRadius: Theme.buttonRadius
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: control.M.Material.rippleColor
        }
    }
}
