import QtQuick
import Vynora.Shared

// The plain error display, used once the inline error boxes of a frame are spent.
Text {
    property string errorText

    objectName: "plainErrorText"
    text: errorText
    textFormat: Text.PlainText
    color: Theme.errorText
    wrapMode: Text.Wrap
}
