import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A multi-line input field, drawn as the single-line one.
M.TextArea {
    id: control

    leftPadding: Theme.spacingMedium
    rightPadding: Theme.spacingMedium
    topPadding: Theme.spacingMedium
    bottomPadding: Theme.spacingMedium
    font.pixelSize: Theme.inputTextSize
    placeholderTextColor: Theme.inputHint

    background: Rectangle {
        objectName: "inputBackground"
        implicitWidth: Theme.dialogWidth / 3
        color: Theme.inputFill
        radius: Theme.inputRadius
        border.width: control.activeFocus ? Theme.inputFocusWidth : 0
        border.color: Theme.inputFocusBorder
    }
}
