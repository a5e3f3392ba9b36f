import QtQuick
import Vynora.Shared

// The drag handle at the top of a sheet.
Rectangle {
    objectName: "sheetHandle"
    implicitWidth: Theme.settingsHandleWidth
    implicitHeight: Theme.settingsHandleHeight
    radius: height / 2
    color: Theme.divider
}
